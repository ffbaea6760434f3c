/*
 * Start opens the push setup with the app id and an empty handler, closes it, then picks the
 * in-focus display.
 */
#include "app/engagement/n_push_init.h"

#include "platform/host/log.h"

void NPushInit::Start() {
  host::Log("Push notifications: registering with the push service");
  push::PushService::StartInit(AppID, "").HandleNotificationOpened(&NPushInit::HandleNotificationOpened).EndInit();
  push::PushService::InFocusDisplaying(push::InFocusDisplay::Notification);
}

void NPushInit::HandleNotificationOpened(const push::OpenedResult&) {}

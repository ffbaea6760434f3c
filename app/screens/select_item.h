#pragma once
#include "platform/host/component.h"
#include "platform/ui/text.h"

// An item button of the selection screen: stores the item's number and label for the scan screen.
class SelectItem : public host::Behaviour {
  HOST_COMPONENT(SelectItem, host::Behaviour)

  int index = 0;
  host::Ref<ui::Text> text;  // the item's label

  // Preference "index" = index, "name" = the label as it reads now.
  void Select();
};

/*
 * Writes the item's number and current label text to the preferences; a missing label stores an
 * empty name.
 */
#include "app/screens/select_item.h"

#include "platform/host/host.h"

HOST_METHODS(SelectItem, HOST_METHOD(SelectItem, Select))

void SelectItem::Select() {
  host::PrefStore& prefs = host::Host::Instance().Prefs();
  prefs.SetInt("index", index);
  const ui::Text* label = text.Get();
  prefs.SetString("name", label ? label->Content() : std::string());
}

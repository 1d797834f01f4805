/*
 * Keeps a list of named panels with callbacks that tell whether each is open and open it. Save
 * writes the names of the open ones to the user's settings, and Restore opens each registered
 * panel whose name is there.
 */
#include "ui/panels/PanelMemory.h"

#include <QStringList>

#include "platform/UserSettings.h"

namespace kelvo {

void PanelMemory::Register(const QString &name, std::function<bool()> isOpen, std::function<void()> open) {
  // Names are not checked for duplicates: two panels under one name would both be saved and both
  // be opened.
  panels_.push_back({name, std::move(isOpen), std::move(open)});
}

void PanelMemory::Save() const {
  QStringList open;
  for (const Panel &p : panels_)
    if (p.isOpen())
      open << p.name;
  settings::SetOpenPanels(open);
}

bool PanelMemory::Restore() const {
  // Names the settings hold but no panel has are left alone.
  const QStringList remembered = settings::OpenPanels();
  bool any = false;
  for (const Panel &p : panels_)
    if (remembered.contains(p.name)) {
      // Panels open in the order they were registered, not the order the settings list them.
      p.open();
      any = true;
    }
  return any;
}

} // namespace kelvo

// Which panels were open when the program ended, opened again at its next
// start. Each panel registers under a name of its own with how to tell that
// it is open and how to open it; a later panel only registers too.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace kelvo {

class PanelMemory {
public:
  void Register(const QString &name, std::function<bool()> isOpen, std::function<void()> open);
  // Remembers the panels open now, in the user's settings.
  void Save() const;
  // Opens the panels remembered as open; true when it opened any.
  bool Restore() const;

private:
  struct Panel {
    QString name;
    std::function<bool()> isOpen;
    std::function<void()> open;
  };
  std::vector<Panel> panels_;
};

} // namespace kelvo

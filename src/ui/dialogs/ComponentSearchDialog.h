// The component pin search dialog "Component Fail": up to three lines of a
// component name followed by its pin numbers, one line per highlight colour.
#pragma once

#include "ui/dialogs/SearchDialog.h"

namespace kelvo {

class ComponentSearchDialog : public SearchDialog {
  Q_OBJECT

public:
  explicit ComponentSearchDialog(QWidget *parent = nullptr);
};

} // namespace kelvo

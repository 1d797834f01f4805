// The component pin search dialog "Component Fail": up to three lines of a
// component name followed by its pin numbers, one line per highlight colour.
#pragma once

#include "search/UnitSearchDialog.h"

namespace kelvo {

class TOKRightDlg1 : public SearchDialog {
  Q_OBJECT

public:
  explicit TOKRightDlg1(QWidget *parent = nullptr);
};

} // namespace kelvo

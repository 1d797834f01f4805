// The probe search dialog "Open": up to three comma-separated lists of probe
// numbers, one per highlight colour.
#pragma once

#include "search/UnitSearchDialog.h"

namespace kelvo {

class TOKRightDlg : public SearchDialog {
  Q_OBJECT

public:
  explicit TOKRightDlg(QWidget *parent = nullptr);
};

} // namespace kelvo

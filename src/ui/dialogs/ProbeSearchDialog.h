// The probe search dialog "Open": up to three comma-separated lists of probe
// numbers, one per highlight colour.
#pragma once

#include "ui/dialogs/SearchDialog.h"

namespace kelvo {

class ProbeSearchDialog : public SearchDialog {
  Q_OBJECT

public:
  explicit ProbeSearchDialog(QWidget *parent = nullptr);
};

} // namespace kelvo

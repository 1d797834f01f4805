#include "ui/dialogs/ProbeSearchDialog.h"

namespace kelvo {

namespace {

// Each label is drawn in the colour its line marks with: red, yellow, white.
const SearchDialogLayout kProbeSearch{
    "probeSearchDialog",
    "Open",
    "Input Your Probes:",
    "[Sample] 1's: 1,2,3",
    {"Probe 1's", "Probe 2's", "Probe 3's"},
    {QColor(255, 0, 0), QColor(255, 255, 0), QColor(255, 255, 255)},
    {80, 112, 144},
    true,
};

} // namespace

ProbeSearchDialog::ProbeSearchDialog(QWidget *parent) : SearchDialog(kProbeSearch, parent) {}

} // namespace kelvo

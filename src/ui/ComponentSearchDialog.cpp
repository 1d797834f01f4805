#include "ui/ComponentSearchDialog.h"

namespace kelvo {

namespace {

// These label colours are the dialog's own and differ from the yellow and
// white that lines 2 and 3 mark with.
const SearchDialogLayout kComponentSearch{
    "componentSearchDialog",
    "Component Fail",
    "Input Component, Pin,Pin",
    "[Sample] 1's: U505,2,12",
    {"Comp 1's", "Comp 2's", "Comp 3's"},
    {QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255)},
    {76, 109, 141},
    false,
};

} // namespace

ComponentSearchDialog::ComponentSearchDialog(QWidget *parent) : SearchDialog(kComponentSearch, parent) {}

} // namespace kelvo

#include "ui/dialogs/ComponentSearchDialog.h"

namespace kelvo {

namespace {

// Each label is drawn in the colour its line marks with: red, yellow, white.
// (Green and blue labels here once told the second and third lines wrongly.)
const SearchDialogLayout kComponentSearch{
    "componentSearchDialog",
    "Component Fail",
    "Input Component, Pin,Pin",
    "[Sample] 1's: U505,2,12",
    {"Comp 1's", "Comp 2's", "Comp 3's"},
    {QColor(255, 0, 0), QColor(255, 255, 0), QColor(255, 255, 255)},
    {76, 109, 141},
    false,
};

} // namespace

ComponentSearchDialog::ComponentSearchDialog(QWidget *parent) : SearchDialog(kComponentSearch, parent) {}

} // namespace kelvo

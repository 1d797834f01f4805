// The layout both search dialogs share: a framed block of two hint labels and
// three labelled entry lines, with OK and Cancel to the right. The two dialogs
// differ only in their texts, label colours and entry font.
//
// Kept in this header alone: a .cpp beside the marking code would be built
// into the Qt-free core.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QString>

#include <array>
#include <limits>

namespace kelvo {

struct SearchDialogLayout {
  const char *objectName;
  const char *caption;
  const char *label1; // what to type
  const char *label2; // an example
  std::array<const char *, 3> lineLabels;
  std::array<QColor, 3> lineLabelColors;
  std::array<int, 3> lineLabelTops;
  bool boldEntries;
};

class SearchDialog : public QDialog {
public:
  static constexpr int kClientWidth = 384;
  static constexpr int kClientHeight = 179;

  // Empties Edit1, Edit2 and Edit3 in this order. Runs each time the dialog
  // is shown, so no list is left over from the last search.
  void FormActivate() {
    Edit1->setText(QString());
    Edit2->setText(QString());
    Edit3->setText(QString());
  }

  // The text of entry line 1, 2 or 3; an empty string for any other line.
  QString Text(int line) const {
    switch (line) {
    case 1:
      return Edit1->text();
    case 2:
      return Edit2->text();
    case 3:
      return Edit3->text();
    default:
      return QString();
    }
  }

protected:
  SearchDialog(const SearchDialogLayout &layout, QWidget *parent)
      : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QLatin1String(layout.objectName));
    setWindowTitle(QLatin1String(layout.caption));
    setFixedSize(kClientWidth, kClientHeight);

    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(240, 240, 240)); // button face
    face.setColor(QPalette::Button, QColor(240, 240, 240));
    setPalette(face);
    setAutoFillBackground(true);

    QFont regular(QStringLiteral("Arial"));
    regular.setPixelSize(13);
    QFont bold(regular);
    bold.setBold(true);
    setFont(regular);

    // Created first so that it lies beneath the labels and entry lines.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 281, 161);

    const QColor windowText(0, 0, 0);
    MakeLabel(QStringLiteral("Label1"), layout.label1, 24, windowText, bold);
    MakeLabel(QStringLiteral("Label2"), layout.label2, 48, windowText, bold);
    for (int i = 0; i < 3; ++i)
      MakeLabel(QStringLiteral("Label%1").arg(i + 3), layout.lineLabels[i], layout.lineLabelTops[i],
                layout.lineLabelColors[i], bold);

    const QFont &entryFont = layout.boldEntries ? bold : regular;
    Edit1 = MakeEntry(QStringLiteral("Edit1"), 72, entryFont);
    Edit2 = MakeEntry(QStringLiteral("Edit2"), 104, entryFont);
    Edit3 = MakeEntry(QStringLiteral("Edit3"), 136, entryFont);

    OKBtn = MakeButton(QStringLiteral("OKBtn"), QStringLiteral("OK"), 8, regular);
    CancelBtn = MakeButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), 38, regular);
    // Enter in any control, Cancel included, presses OK; Esc and the title
    // bar's close button reject through QDialog itself.
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Edit3);
  }

  void showEvent(QShowEvent *event) override {
    if (!event->spontaneous()) {
      FormActivate();
      if (QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
      }
      Edit1->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
  }

private:
  QLabel *MakeLabel(const QString &name, const char *text, int top, const QColor &color, const QFont &font) {
    auto *label = new QLabel(QLatin1String(text), this);
    label->setObjectName(name);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->move(24, top);
    label->adjustSize();
    return label;
  }

  QLineEdit *MakeEntry(const QString &name, int top, const QFont &font) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setFont(font);
    edit->setMaxLength(std::numeric_limits<int>::max()); // a list may be as long as the user likes
    edit->setGeometry(104, top, 169, 24);
    return edit;
  }

  QPushButton *MakeButton(const QString &name, const QString &text, int top, const QFont &font) {
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setFont(font);
    button->setAutoDefault(false);
    button->setGeometry(300, top, 75, 25);
    return button;
  }

  QFrame *Bevel1 = nullptr;
  QLineEdit *Edit1 = nullptr;
  QLineEdit *Edit2 = nullptr;
  QLineEdit *Edit3 = nullptr;
  QPushButton *OKBtn = nullptr;
  QPushButton *CancelBtn = nullptr;
};

} // namespace kelvo

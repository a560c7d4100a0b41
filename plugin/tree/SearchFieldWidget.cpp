// The filter search box.
#include "plugin/tree/SearchFieldWidget.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "plugin/settings/IconProvider.h"

// Puts one line edit with a trailing action into a row and relays its text. Each text change goes
// out through the textChanged signal and also to onTextChanged, which swaps the action's icon;
// showsFindIcon remembers which icon is up, so typing further characters leaves it alone.
SearchFieldWidget::SearchFieldWidget(QWidget *parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("SearchFieldWidget"));
  resize(400, 300);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
  setSizePolicy(policy);
  layout = new QHBoxLayout(this);
  layout->setObjectName(QStringLiteral("horizontalLayout_2"));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setWindowTitle(tr("Frame"));

  clearIcon = IconProvider::themeIcon(QStringLiteral("edit-clear"));
  findIcon = IconProvider::themeIcon(QStringLiteral("edit-find"));
  // Has to agree with the icon the action is created with below: if it were false, the first typed
  // character would not bring up the clear icon.
  showsFindIcon = true;

  lineEdit = new QLineEdit(this);
  layout->addWidget(lineEdit);
  action = lineEdit->addAction(findIcon, QLineEdit::TrailingPosition);
  connect(action, &QAction::triggered, lineEdit, &QLineEdit::clear);
  connect(lineEdit, &QLineEdit::textChanged, this, &SearchFieldWidget::textChanged);
  connect(lineEdit, &QLineEdit::textChanged, this, &SearchFieldWidget::onTextChanged);

  lineEdit->setPlaceholderText(tr("Search"));
  lineEdit->setToolTip(tr("Search in filters list (%1)")
                           .arg(QKeySequence(QKeySequence::Find).toString(QKeySequence::PortableText)));
  setFocusProxy(lineEdit);
  // The first character may not be a slash: typing "/blur" is refused at the slash, while "a/b" is
  // accepted. Empty text can still be reached, as the start of a possible match.
  lineEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^/].*")), this));
}

void SearchFieldWidget::clear() { lineEdit->clear(); }

void SearchFieldWidget::onTextChanged(const QString &text) {
  if (text.isEmpty()) {
    showsFindIcon = true;
    action->setIcon(findIcon);
  } else if (showsFindIcon) {
    action->setIcon(clearIcon);
    showsFindIcon = false;
  }
}

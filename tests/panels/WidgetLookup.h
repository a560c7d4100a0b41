// Finding a form's widgets by object name and reading a combo's entries.
#ifndef VAMO_TESTS_WIDGETLOOKUP_H
#define VAMO_TESTS_WIDGETLOOKUP_H

#include <gtest/gtest.h>

#include <QComboBox>
#include <QList>
#include <QStringList>
#include <QWidget>

// The descendant of that name and class; a test failure when none.
template <typename T> T *child(const QWidget &parent, const char *name) {
  T *widget = parent.findChild<T *>(QLatin1String(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

inline QStringList comboTexts(const QComboBox *combo) {
  QStringList list;
  for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
  return list;
}

inline QList<int> comboData(const QComboBox *combo) {
  QList<int> list;
  for (int i = 0; i < combo->count(); ++i) list << combo->itemData(i).toInt();
  return list;
}

#endif

// The filter window's form: its widgets by object name, built as three
// panes in a splitter (the filters, the parameters over the input/output
// panel, the preview) above the row of buttons.
#include "plugin/window/MainWindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "plugin/preview/PreviewWidget.h"
#include "plugin/preview/ZoomLevelSelector.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/tree/SearchFieldWidget.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/window/ProgressInfoWidget.h"

namespace {

// Returns the object with its own type, so that a widget can be created, named and stored in one
// expression. The names given below equal the fields of Form, and they are what findChild and
// style sheets match.
template <typename T> T *named(T *object, const char *name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

// Replaces the widget's whole policy but carries over its height-for-width flag, which a new
// QSizePolicy would otherwise switch off. The stretch factors are 0, so spare room is shared out
// by the stretch that the layouts set.
void setPolicy(QWidget *widget, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical) {
  QSizePolicy policy(horizontal, vertical);
  policy.setHorizontalStretch(0);
  policy.setVerticalStretch(0);
  policy.setHeightForWidth(widget->sizePolicy().hasHeightForWidth());
  widget->setSizePolicy(policy);
}

// Leaves the size policy at Qt's default; callers that need another one set it themselves.
QToolButton *toolButton(QWidget *parent, const char *name) { return named(new QToolButton(parent), name); }

// Fixed in both directions, so the buttons of the bottom row keep the size of their text when the
// window grows.
QPushButton *fixedPushButton(QWidget *parent, const char *name) {
  QPushButton *button = named(new QPushButton(parent), name);
  setPolicy(button, QSizePolicy::Fixed, QSizePolicy::Fixed);
  return button;
}

// The filters: search field, tree and the two rows of buttons.
void buildFiltersFrame(MainWindow::Form &f) {
  // The splitter is the parent from the start, so it must exist before this builder runs.
  f.filtersFrame = named(new QFrame(f.splitter), "filtersFrame");
  setPolicy(f.filtersFrame, QSizePolicy::Preferred, QSizePolicy::Preferred);
  f.filtersFrame->setFrameShape(QFrame::NoFrame);
  f.filtersFrame->setFrameShadow(QFrame::Raised);
  f.verticalLayout_2 = named(new QVBoxLayout(f.filtersFrame), "verticalLayout_2");
  // For a layout, a margin of -1 keeps the style's default and 0 removes it: here the sides are
  // flush and the top and bottom keep the usual gap.
  f.verticalLayout_2->setContentsMargins(0, -1, 0, -1);
  f.searchField = named(new SearchFieldWidget(f.filtersFrame), "searchField");
  f.searchField->setFocusPolicy(Qt::StrongFocus);
  f.verticalLayout_2->addWidget(f.searchField);
  f.filtersView = named(new FiltersView(f.filtersFrame), "filtersView");
  f.verticalLayout_2->addWidget(f.filtersView);
  f.widget_2 = named(new QWidget(f.filtersFrame), "widget_2");
  f.horizontalLayout_8 = named(new QHBoxLayout(f.widget_2), "horizontalLayout_8");
  f.horizontalLayout_8->setContentsMargins(-1, 0, -1, 0);
  f.tbAddFave = toolButton(f.widget_2, "tbAddFave");
  f.tbRemoveFave = toolButton(f.widget_2, "tbRemoveFave");
  f.tbRenameFave = toolButton(f.widget_2, "tbRenameFave");
  for (QToolButton *button : {f.tbAddFave, f.tbRemoveFave, f.tbRenameFave}) {
    setPolicy(button, QSizePolicy::Fixed, QSizePolicy::Preferred);
    f.horizontalLayout_8->addWidget(button);
  }
  // The expanding spacer keeps the fave buttons at the left and pushes the two buttons added after
  // it to the right edge. The layout owns the spacer.
  f.horizontalLayout_8->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.tbSelectionMode = toolButton(f.widget_2, "tbSelectionMode");
  f.horizontalLayout_8->addWidget(f.tbSelectionMode);
  f.tbExpandCollapse = toolButton(f.widget_2, "tbExpandCollapse");
  setPolicy(f.tbExpandCollapse, QSizePolicy::Fixed, QSizePolicy::Preferred);
  f.horizontalLayout_8->addWidget(f.tbExpandCollapse);
  f.verticalLayout_2->addWidget(f.widget_2);
  f.widget = named(new QWidget(f.filtersFrame), "widget");
  f.horizontalLayout_7 = named(new QHBoxLayout(f.widget), "horizontalLayout_7");
  f.horizontalLayout_7->setContentsMargins(-1, 0, -1, 0);
  f.tbUpdateFilters = toolButton(f.widget, "tbUpdateFilters");
  setPolicy(f.tbUpdateFilters, QSizePolicy::Fixed, QSizePolicy::Preferred);
  f.horizontalLayout_7->addWidget(f.tbUpdateFilters);
  f.cbInternetUpdate = named(new QCheckBox(f.widget), "cbInternetUpdate");
  // These helpers are not members, so tr is qualified to keep the texts in the translation context
  // of MainWindow.
  f.cbInternetUpdate->setText(MainWindow::tr("Internet"));
  f.cbInternetUpdate->setToolTip(
      MainWindow::tr("<html><head/><body><p>Download filter definitions from remote sources</p></body></html>"));
  f.horizontalLayout_7->addWidget(f.cbInternetUpdate);
  f.verticalLayout_2->addWidget(f.widget);
  // Item 1 is the tree, after the search field, and it alone has a stretch, so it takes the spare
  // height. Adding a widget above it would shift this index.
  f.verticalLayout_2->setStretch(1, 1);
  // A pane that is already in the splitter is moved to the end by addWidget. The order in which
  // setupForm calls the three builders therefore gives the indexes 0, 1 and 2 that placePreview
  // starts from.
  f.splitter->addWidget(f.filtersFrame);
}

// The parameters above the input/output panel.
void buildParametersPanel(MainWindow::Form &f) {
  f.parametersPanel = named(new QFrame(f.splitter), "parametersPanel");
  // MinimumExpanding makes the size hint the least width and asks for more when there is room,
  // while the filters pane, with Preferred, does not ask for it.
  setPolicy(f.parametersPanel, QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
  f.parametersPanel->setFrameShape(QFrame::NoFrame);
  f.parametersPanel->setFrameShadow(QFrame::Raised);
  f.verticalLayout_5 = named(new QVBoxLayout(f.parametersPanel), "verticalLayout_5");
  f.verticalSplitter = named(new QSplitter(f.parametersPanel), "verticalSplitter");
  f.verticalSplitter->setOrientation(Qt::Vertical);
  // showEvent subtracts this width from the height before it divides the splitter between its two
  // parts.
  f.verticalSplitter->setHandleWidth(6);
  f.vSplitterTopWidget = named(new QWidget(f.verticalSplitter), "vSplitterTopWidget");
  // The splitter's handle cannot squeeze the parameters below a height of 150.
  f.vSplitterTopWidget->setMinimumSize(QSize(0, 150));
  f.verticalLayout_4 = named(new QVBoxLayout(f.vSplitterTopWidget), "verticalLayout_4");
  f.verticalLayout_4->setContentsMargins(0, 0, 0, 0);
  // Created without a parent; addLayout below hands it to verticalLayout_4. Its widgets are given
  // their parent explicitly, as the layout has none to offer yet.
  f.horizontalLayout_6 = named(new QHBoxLayout(), "horizontalLayout_6");
  f.filterName = named(new QLabel(f.vSplitterTopWidget), "filterName");
  setPolicy(f.filterName, QSizePolicy::Preferred, QSizePolicy::Fixed);
  f.horizontalLayout_6->addWidget(f.filterName);
  f.tbCopyCommand = toolButton(f.vSplitterTopWidget, "tbCopyCommand");
  f.tbCopyCommand->setText(QStringLiteral("..."));
  f.horizontalLayout_6->addWidget(f.tbCopyCommand);
  f.tbResetParameters = toolButton(f.vSplitterTopWidget, "tbResetParameters");
  f.tbResetParameters->setText(QStringLiteral("..."));
  f.horizontalLayout_6->addWidget(f.tbResetParameters);
  f.verticalLayout_4->addLayout(f.horizontalLayout_6);
  f.scrollAreaParameters = named(new QScrollArea(f.vSplitterTopWidget), "scrollAreaParameters");
  // Expanding in height, so the parameters take what the title row, the small fixed spacer and the
  // line leave over.
  setPolicy(f.scrollAreaParameters, QSizePolicy::Preferred, QSizePolicy::Expanding);
  f.scrollAreaParameters->setFrameShape(QFrame::NoFrame);
  f.scrollAreaParameters->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  f.scrollAreaParameters->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // The scroll area resizes its contents to the viewport, so the parameters follow the width of
  // the pane. Without this the contents would stay at the size set below, which now serves only as
  // a starting size.
  f.scrollAreaParameters->setWidgetResizable(true);
  // Has no parent yet; setWidget makes it a child of the scroll area, which then owns it.
  f.scrollAreaWidgetContents_2 = named(new QWidget(), "scrollAreaWidgetContents_2");
  f.scrollAreaWidgetContents_2->setGeometry(QRect(0, 0, 180, 472));
  f.verticalLayout_6 = named(new QVBoxLayout(f.scrollAreaWidgetContents_2), "verticalLayout_6");
  f.filterParams = named(new FilterParametersWidget(f.scrollAreaWidgetContents_2), "filterParams");
  setPolicy(f.filterParams, QSizePolicy::Preferred, QSizePolicy::Preferred);
  // The container itself is skipped by Tab and by clicks; the focus goes to the widgets inside it.
  f.filterParams->setFocusPolicy(Qt::NoFocus);
  f.verticalLayout_6->addWidget(f.filterParams);
  // Comes after the contents have their layout: a layout that is added to the widget after
  // setWidget leaves the contents invisible.
  f.scrollAreaParameters->setWidget(f.scrollAreaWidgetContents_2);
  f.verticalLayout_4->addWidget(f.scrollAreaParameters);
  f.verticalLayout_4->addItem(new QSpacerItem(20, 9, QSizePolicy::Minimum, QSizePolicy::Fixed));
  f.vSplitterLine = named(new QFrame(f.vSplitterTopWidget), "vSplitterLine");
  f.vSplitterLine->setFrameShape(QFrame::HLine);
  f.vSplitterLine->setFrameShadow(QFrame::Sunken);
  f.verticalLayout_4->addWidget(f.vSplitterLine);
  f.verticalSplitter->addWidget(f.vSplitterTopWidget);
  f.inOutSelector = named(new InOutPanel(f.verticalSplitter), "inOutSelector");
  setPolicy(f.inOutSelector, QSizePolicy::Preferred, QSizePolicy::Preferred);
  f.inOutSelector->setAutoFillBackground(false);
  // The panel is the second part, which is why showEvent lists its sizes as top first and panel
  // second.
  f.verticalSplitter->addWidget(f.inOutSelector);
  f.verticalLayout_5->addWidget(f.verticalSplitter);
  f.splitter->addWidget(f.parametersPanel);
}

// The preview, its zoom row and the logos.
void buildPreviewPanel(MainWindow::Form &f) {
  f.previewPanel = named(new QWidget(f.splitter), "previewPanel");
  f.verticalLayout = named(new QVBoxLayout(f.previewPanel), "verticalLayout");
  // No margins around the column, so the frame of the preview reaches the edges of the pane; the
  // preview keeps a gap of 2 pixels inside that frame.
  f.verticalLayout->setContentsMargins(0, 0, 0, 0);
  f.previewFrame = named(new QFrame(f.previewPanel), "previewFrame");
  f.previewFrame->setFrameShape(QFrame::StyledPanel);
  f.previewFrame->setFrameShadow(QFrame::Raised);
  f.verticalLayout_7 = named(new QVBoxLayout(f.previewFrame), "verticalLayout_7");
  f.verticalLayout_7->setSpacing(2);
  f.verticalLayout_7->setContentsMargins(2, 2, 2, 2);
  f.previewWidget = named(new PreviewWidget(f.previewFrame), "previewWidget");
  // StrongFocus lets the preview take the keyboard focus both by Tab and by a click; it is also
  // where the Tab chain of setupForm begins.
  f.previewWidget->setFocusPolicy(Qt::StrongFocus);
  f.verticalLayout_7->addWidget(f.previewWidget);
  f.verticalLayout->addWidget(f.previewFrame);
  f.horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
  f.cbPreview = named(new QCheckBox(f.previewPanel), "cbPreview");
  f.cbPreview->setText(MainWindow::tr("Preview"));
  f.cbPreview->setToolTip(MainWindow::tr("<html><head/><body><p>Enable/disable preview<br/>(Ctrl+P)<br/>(right click on preview "
                             "image for instant swapping)</p></body></html>"));
  f.horizontalLayout_2->addWidget(f.cbPreview);
  // Keeps the check box at the left and the zoom selector at the right of the row.
  f.horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  f.zoomLevelSelector = named(new ZoomLevelSelector(f.previewPanel), "zoomLevelSelector");
  f.zoomLevelSelector->setMinimumSize(QSize(40, 0));
  f.horizontalLayout_2->addWidget(f.zoomLevelSelector);
  f.verticalLayout->addLayout(f.horizontalLayout_2);
  f.belowPreviewWidget = named(new QWidget(f.previewPanel), "belowPreviewWidget");
  f.horizontalLayout_5 = named(new QHBoxLayout(f.belowPreviewWidget), "horizontalLayout_5");
  f.horizontalLayout_5->setContentsMargins(0, 0, 0, 0);
  f.belowPreviewPadding = named(new QWidget(f.belowPreviewWidget), "belowPreviewPadding");
  setPolicy(f.belowPreviewPadding, QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Arranged for a preview on the right: the padding takes the spare width and the logos sit at
  // the right end. placePreview takes both out and adds them again in the other order for the left
  // side.
  f.horizontalLayout_5->addWidget(f.belowPreviewPadding, 1);
  f.logosLabel = named(new QLabel(f.belowPreviewWidget), "logosLabel");
  setPolicy(f.logosLabel, QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Loaded from the resources built into the program. If the path is not found the pixmap is null
  // and the label shows nothing.
  f.logosLabel->setPixmap(QPixmap(QStringLiteral(":/resources/gimp_logos.png")));
  f.logosLabel->setAlignment(Qt::AlignCenter);
  f.horizontalLayout_5->addWidget(f.logosLabel);
  f.verticalLayout->addWidget(f.belowPreviewWidget);
  // Item 0 is the preview frame, so spare height goes to the image, not to the zoom row or the
  // logos.
  f.verticalLayout->setStretch(0, 1);
  f.splitter->addWidget(f.previewPanel);
}

// The bottom row of buttons, with the progress and the message between
// them.
void buildBottomRow(MainWindow::Form &f, QWidget *window) {
  // The layout has no parent until the end of this function, so the window is passed in as the
  // parent of each widget.
  f.horizontalLayout = named(new QHBoxLayout(), "horizontalLayout");
  f.pbSettings = fixedPushButton(window, "pbSettings");
  f.pbSettings->setText(MainWindow::tr("Settings..."));
  f.horizontalLayout->addWidget(f.pbSettings);
  f.progressInfoWidget = named(new ProgressInfoWidget(window), "progressInfoWidget");
  // The only item with a stretch: it takes the spare width while it is shown and so keeps the
  // remaining buttons at the right end.
  f.horizontalLayout->addWidget(f.progressInfoWidget, 1);
  f.messageLabel = named(new QLabel(window), "messageLabel");
  setPolicy(f.messageLabel, QSizePolicy::Preferred, QSizePolicy::Preferred);
  f.messageLabel->setText(MainWindow::tr("TextLabel"));
  f.horizontalLayout->addWidget(f.messageLabel);
  f.pbCancel = fixedPushButton(window, "pbCancel");
  // The ampersand marks the letter that works as the keyboard shortcut with Alt; a translation can
  // choose another letter.
  f.pbCancel->setText(MainWindow::tr("&Cancel"));
  f.horizontalLayout->addWidget(f.pbCancel);
  f.pbFullscreen = fixedPushButton(window, "pbFullscreen");
  f.pbFullscreen->setText(MainWindow::tr("&Fullscreen"));
  f.horizontalLayout->addWidget(f.pbFullscreen);
  f.pbApply = fixedPushButton(window, "pbApply");
  f.pbApply->setText(MainWindow::tr("&Apply"));
  f.horizontalLayout->addWidget(f.pbApply);
  f.pbOk = fixedPushButton(window, "pbOk");
  f.pbOk->setText(MainWindow::tr("&OK"));
  f.horizontalLayout->addWidget(f.pbOk);
  f.verticalLayout_3->addLayout(f.horizontalLayout);
  // Item 0 is the splitter only because setupForm adds it before it calls this function. With the
  // two in the other order the row of buttons would take the spare height.
  f.verticalLayout_3->setStretch(0, 1);
}

} // namespace

// Needs an allocated form and fills in its fields. The window's layout and the splitter come
// first, since the builders attach their widgets to them; Qt's parent links then own the widgets,
// and the form merely points at them.
void MainWindow::setupForm() {
  Form &f = *form;
  // A name given to the window earlier is kept.
  if (objectName().isEmpty())
    setObjectName(QStringLiteral("MainWindow"));
  resize(1100, 731);
  f.verticalLayout_3 = named(new QVBoxLayout(this), "verticalLayout_3");
  f.splitter = named(new QSplitter(this), "splitter");
  f.splitter->setOrientation(Qt::Horizontal);
  // The order of these three calls is the order of the panes from left to right.
  buildFiltersFrame(f);
  buildParametersPanel(f);
  buildPreviewPanel(f);
  f.verticalLayout_3->addWidget(f.splitter);
  buildBottomRow(f, this);

  // Each call puts the second widget right behind the first, so the pairs go from front to back
  // and build one chain: preview, its check box, Cancel, Fullscreen, Apply, OK. The widgets must
  // already be in the same window, so this comes after all the builders.
  QWidget::setTabOrder(f.previewWidget, f.cbPreview);
  QWidget::setTabOrder(f.cbPreview, f.pbCancel);
  QWidget::setTabOrder(f.pbCancel, f.pbFullscreen);
  QWidget::setTabOrder(f.pbFullscreen, f.pbApply);
  QWidget::setTabOrder(f.pbApply, f.pbOk);
  setWindowTitle(tr("Form"));
}

/*
 * Binds one window's model controls to the Qt objects found under its root by objectName and an
 * index property, and keeps them in step in both directions. The constructor pairs each
 * ControlEntry with exactly one object, reports every entry it cannot pair, and connects the
 * signals of the objects it did pair. When the user acts on a widget, the handler runs through the
 * runner: it writes the new value into the model control and fires the window's matching event.
 * Render goes the other way: with the widget's signals blocked, it writes model state into each
 * widget, changing only what differs. Timers are checked again on each tick so they follow the
 * model.
 */
#include "gui/Binder.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedLayout>
#include <QTimer>

#include "gui/PictureView.h"
#include "state/Molvar.h"

namespace molvar {
namespace {

// This is the usual overload set for std::visit: each lambda handles one control type.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};

QString Q(const std::string& text) { return QString::fromStdString(text); }
// Multi-line texts of the model end their lines with CR LF; Qt's widgets break at LF.
QString Lines(const std::string& text) { return Q(text).replace("\r\n", "\n").replace('\r', '\n'); }
// The copy is needed because replace changes its object. Lines go back to the model ending in CR
// LF.
std::string ModelLines(const QString& text) { return QString(text).replace("\n", "\r\n").toStdString(); }

int IndexOf(const QObject& object) {
  // An object without the index property gets kNoIndex, so its key pairs the name with that value.
  const QVariant index = object.property(kControlIndexProperty);
  return index.isValid() ? index.toInt() : kNoIndex;
}

// Visible and enabled only change when they differ: showing a widget again relays the window.
void RenderCommon(QWidget& w, const Control& c, bool showsVisibility = true) {
  if (w.isEnabled() != c.Enabled) w.setEnabled(c.Enabled);
  // isHidden equal to Visible means the two differ. A caller passing false keeps control of
  // visibility itself.
  if (showsVisibility && w.isHidden() == c.Visible) w.setVisible(c.Visible);
  if (w.toolTip() != Q(c.ToolTipText)) w.setToolTip(Q(c.ToolTipText));
}

// A caption Qt shows as is, except where the window shows its own label beside the box.
void RenderCaption(QAbstractButton& b, const std::string& caption) {
  // A button marked "ownLabel" never has its text set from the model.
  if (b.property("ownLabel").toBool()) return;
  if (b.text() != Q(caption)) b.setText(Q(caption));
}

void RenderList(QComboBox& box, const ComboBox& c) {
  QStringList items;
  for (const std::string& item : c.List) items << Q(item);
  QStringList shown;
  for (int i = 0; i < box.count(); ++i) shown << box.itemText(i);
  // The list is rebuilt only when its items differ; clearing it drops the selection, which the
  // next line sets again.
  if (shown != items) {
    box.clear();
    box.addItems(items);
  }
  // An index of -1 leaves nothing selected.
  if (box.currentIndex() != c.ListIndex) box.setCurrentIndex(c.ListIndex);
}

void RenderList(QListWidget& list, const ListBox& c) {
  QStringList items;
  for (const std::string& item : c.List) items << Q(item);
  QStringList shown;
  for (int i = 0; i < list.count(); ++i) shown << list.item(i)->text();
  if (shown != items) {
    list.clear();
    list.addItems(items);
  }
  // As with the combo box, the row is set after any rebuild.
  if (list.currentRow() != c.ListIndex) list.setCurrentRow(c.ListIndex);
}

void RenderText(QObject& object, const TextBox& c) {
  if (auto* line = qobject_cast<QLineEdit*>(&object)) {
    RenderCommon(*line, c);
    if (line->text() != Q(c.Text)) line->setText(Q(c.Text));
  } else if (auto* box = qobject_cast<QPlainTextEdit*>(&object)) {
    RenderCommon(*box, c);
    const QString text = Lines(c.Text);
    if (box->toPlainText() != text) {
      // Replacing the text moves the view back to the top, so the next line scrolls to the end.
      box->setPlainText(text);
      // The newest line in view, as after an append.
      box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    }
  }
}

// Colours of the model are 0x00BBGGRR.
QColor ColorOf(long value) {
  // Example: 0x0000FF gives pure red (255, 0, 0), and 0xFF0000 gives pure blue.
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

// Brings the Qt timer to the model's wish; true when that started or stopped it.
bool RenderTimer(QTimer& w, const Timer& c) {
  // The Qt timer always gets an interval of at least 1; an interval of 0 is handled only through
  // the running flag.
  const int interval = c.Interval > 0 ? c.Interval : 1;
  if (w.interval() != interval) w.setInterval(interval);
  // Interval 0 stops a timer, as it never ticks.
  const bool running = c.Enabled && c.Interval > 0;
  // Timer::Start asks for a fresh countdown even when the timer already runs.
  const bool restarted = w.property("molvarStarts").toUInt() != c.Starts;
  w.setProperty("molvarStarts", c.Starts);
  // start() on an active timer begins a new countdown, which is what a restart needs.
  if (running && (restarted || !w.isActive())) {
    w.start();
    return true;
  }
  if (!running && w.isActive()) {
    w.stop();
    return true;
  }
  return false;
}

// The window an object belongs to: its first window ancestor that is no menu (a menu's items are
// its window's), so the chooser and the FTP window, children of the main window, keep their own.
const QWidget* WindowOf(const QObject& object) {
  for (const QObject* o = &object; o != nullptr; o = o->parent()) {
    const auto* widget = qobject_cast<const QWidget*>(o);
    // Qt treats a QMenu as a window of its own, so the search climbs past menus to the real
    // window.
    if (widget != nullptr && widget->isWindow() && qobject_cast<const QMenu*>(widget) == nullptr) return widget;
  }
  return nullptr;
}

}  // namespace

std::vector<std::pair<ControlKey, QObject*>> NamedObjects(QWidget& root) {
  std::vector<std::pair<ControlKey, QObject*>> named;
  // The search is recursive and includes objects of child windows, which the window test below
  // filters out.
  for (QObject* object : root.findChildren<QObject*>()) {
    const QString name = object->objectName();
    // Layouts are no widgets; Qt names some of its own.
    if (name.isEmpty() || name.startsWith("qt_") || qobject_cast<QLayout*>(object) != nullptr) continue;
    // This keeps objects of the chooser and the FTP window out of the main window's bindings.
    if (WindowOf(*object) != &root) continue;
    named.push_back({{name.toStdString(), IndexOf(*object)}, object});
  }
  return named;
}

Binder::Binder(Molvar& m, WindowId window, const std::vector<ControlEntry>& controls, QWidget& root, Runner run)
    : m_(m), window_(window), root_(root), run_(std::move(run)) {
  // Grouping by key reveals both missing and duplicate widgets.
  std::map<ControlKey, std::vector<QObject*>> byKey;
  for (const auto& [key, object] : NamedObjects(root)) byKey[key].push_back(object);
  for (const ControlEntry& entry : controls) {
    const auto found = byKey.find({entry.name, entry.index});
    const std::size_t count = found == byKey.end() ? 0 : found->second.size();
    // An entry with 0 or more than 1 matching object is reported as "name(index): N widgets" and
    // left unbound.
    if (count != 1) {
      problems_.push_back(entry.name + "(" + std::to_string(entry.index) + "): " + std::to_string(count) + " widgets");
      continue;
    }
    bindings_.push_back({entry, found->second.front()});
  }
  for (const Binding& b : bindings_) Connect(b);
}

QObject* Binder::Find(const std::string& name, int index) const {
  for (const Binding& b : bindings_) {
    if (b.entry.name == name && b.entry.index == index) return b.object;
  }
  return nullptr;
}

void Binder::SetPressAction(const std::string& name, std::function<void(int, int, int)> action) {
  pressActions_[name] = std::move(action);
}

void Binder::SetMoveAction(const std::string& name, std::function<void(int, int)> action) {
  moveActions_[name] = std::move(action);
}

void Binder::FireEvent(const std::string& name, int index, EventKind kind) {
  if (const EventEntry* event = FindEvent(name, window_, kind)) Fire(m_, *event, index);
}

void Binder::Connect(const Binding& b) {
  const std::string name = b.entry.name;
  const int index = b.entry.index;
  QObject* object = b.object;
  // fire copies the name and index, so it stays valid after Connect returns.
  auto fire = [this, name, index](EventKind kind) { FireEvent(name, index, kind); };
  std::visit(Overloaded{
                 [&](CheckBox* c) {
                   if (auto* w = qobject_cast<QAbstractButton*>(object))
                     QObject::connect(w, &QAbstractButton::clicked, w, [this, c, fire](bool on) {
                       // The model update and the event both run inside the runner, one after the
                       // other.
                       run_([=, this] {
                         c->Value = on ? 1 : 0;
                         fire(EventKind::Click);
                       });
                     });
                 },
                 [&](OptionButton*) {
                   if (auto* w = qobject_cast<QAbstractButton*>(object))
                     QObject::connect(w, &QAbstractButton::clicked, w, [this, fire, name, index] {
                       run_([=, this] {
                         // The group's handler selects; a group without one is selected here.
                         if (FindEvent(name, window_, EventKind::Click) != nullptr) {
                           fire(EventKind::Click);
                           return;
                         }
                         for (const ControlEntry& e : Controls()) {
                           // Otherwise every entry with this name is set, with only the clicked
                           // index true.
                           if (e.name == name) std::get<OptionButton*>(e.control)->Value = e.index == index;
                         }
                       });
                     });
                 },
                 [&](TextBox* c) {
                   if (auto* w = qobject_cast<QLineEdit*>(object)) {
                     // textEdited is emitted only for user edits, not for setText.
                     QObject::connect(w, &QLineEdit::textEdited, w, [this, c, fire](const QString& text) {
                       run_([=, this] {
                         c->Text = text.toStdString();
                         fire(EventKind::Change);
                       });
                     });
                     QObject::connect(w, &QLineEdit::returnPressed, w,
                                      [this, fire] { run_([=, this] { fire(EventKind::EnterKey); }); });
                   } else if (auto* box = qobject_cast<QPlainTextEdit*>(object); box != nullptr && !box->isReadOnly()) {
                     QObject::connect(box, &QPlainTextEdit::textChanged, box, [this, c, box, fire] {
                       run_([=, this] {
                         c->Text = ModelLines(box->toPlainText());
                         fire(EventKind::Change);
                       });
                     });
                   }
                 },
                 [&](ComboBox* c) {
                   auto* w = qobject_cast<QComboBox*>(object);
                   if (w == nullptr) return;
                   QObject::connect(w, &QComboBox::activated, w, [this, c, fire](int i) {
                     run_([=, this] {
                       c->Choose(i);
                       fire(EventKind::Click);
                     });
                   });
                   // Only editable combo boxes have a line edit to connect.
                   if (QLineEdit* edit = w->lineEdit(); edit != nullptr)
                     QObject::connect(edit, &QLineEdit::textEdited, w, [this, c, fire](const QString& text) {
                       run_([=, this] {
                         c->Typed = text.toStdString();
                         fire(EventKind::Change);
                       });
                     });
                 },
                 [&](CommandButton*) {
                   if (auto* w = qobject_cast<QAbstractButton*>(object))
                     QObject::connect(w, &QAbstractButton::clicked, w,
                                      [this, fire] { run_([=, this] { fire(EventKind::Click); }); });
                 },
                 [&](Slider* c) {
                   if (auto* w = qobject_cast<QSlider*>(object))
                     QObject::connect(w, &QSlider::valueChanged, w, [this, c, fire](int v) {
                       run_([=, this] {
                         c->Set(v);
                         fire(EventKind::Change);
                       });
                     });
                 },
                 [&](PictureBox*) {
                   // onPress and onMove are plain function members, not signals, so the
                   // QSignalBlocker in Render does not silence them.
                   if (auto* w = dynamic_cast<PictureView*>(object)) {
                     w->onPress = [this, name, fire](Qt::MouseButton button, QPoint at) {
                       run_([=, this] {
                         // Buttons are coded 1 for left, 2 for right and 4 for any other.
                         const int vbButton = button == Qt::LeftButton ? 1 : (button == Qt::RightButton ? 2 : 4);
                         // A registered press action replaces Click for every button; without one,
                         // only the left button fires Click.
                         if (auto action = pressActions_.find(name); action != pressActions_.end()) {
                           action->second(vbButton, at.x(), at.y());
                         } else if (button == Qt::LeftButton) {
                           fire(EventKind::Click);
                         }
                       });
                     };
                     w->onMove = [this, name](QPoint at) {
                       // The lookup happens outside the runner, so a move with no action never
                       // enters run_.
                       auto action = moveActions_.find(name);
                       if (action != moveActions_.end()) run_([=, this] { action->second(at.x(), at.y()); });
                     };
                   }
                 },
                 [&](MenuItem*) {
                   if (auto* w = qobject_cast<QAction*>(object))
                     QObject::connect(w, &QAction::triggered, w,
                                      [this, fire] { run_([=, this] { fire(EventKind::Click); }); });
                 },
                 [&](Timer* c) {
                   if (auto* w = qobject_cast<QTimer*>(object))
                     QObject::connect(w, &QTimer::timeout, w, [this, c, w, fire] {
                       // A receiver's data may have stopped or restarted the timer in the model
                       // since the last render: such a tick is not the model's.
                       if (RenderTimer(*w, *c)) return;
                       run_([=, this] { fire(EventKind::Timer); });
                     });
                 },
                 [&](ListBox* c) {
                   if (auto* w = qobject_cast<QListWidget*>(object)) {
                     // The row is -1 when the list loses its current item.
                     QObject::connect(w, &QListWidget::currentRowChanged, w, [this, c, fire](int row) {
                       run_([=, this] {
                         c->ListIndex = row;
                         fire(EventKind::Click);
                       });
                     });
                     QObject::connect(w, &QListWidget::itemDoubleClicked, w,
                                      [this, fire] { run_([=, this] { fire(EventKind::DoubleClick); }); });
                   }
                 },
                 [&](auto*) {},
             },
             b.entry.control);
}

std::vector<ControlEntry> Binder::Controls() const {
  switch (window_) {
    case WindowId::Main:
      return m_.frmMain.Controls();
    case WindowId::IconSelect:
      return m_.frmIconSelect.Controls();
    default:
      // Any window id other than the two above maps to the FTP setup window.
      return m_.frmFtpSetup.Controls();
  }
}

void Binder::Render() {
  for (const Binding& b : bindings_) {
    // Blocking signals keeps programmatic changes from coming back to the model as user events;
    // the blocker lifts the block when it goes out of scope.
    const QSignalBlocker quiet(b.object);
    RenderOne(b);
  }
}

void Binder::RenderOne(const Binding& b) {
  QObject* object = b.object;
  std::visit(Overloaded{
                 [&](CheckBox* c) {
                   auto* w = qobject_cast<QAbstractButton*>(object);
                   RenderCommon(*w, *c);
                   RenderCaption(*w, c->Caption);
                   if (w->isChecked() != c->Checked()) w->setChecked(c->Checked());
                 },
                 [&](OptionButton* c) {
                   auto* w = qobject_cast<QAbstractButton*>(object);
                   RenderCommon(*w, *c);
                   RenderCaption(*w, c->Caption);
                   if (w->isChecked() != c->Value) w->setChecked(c->Value);
                 },
                 [&](TextBox* c) { RenderText(*object, *c); },
                 [&](ComboBox* c) {
                   auto* w = qobject_cast<QComboBox*>(object);
                   RenderCommon(*w, *c);
                   RenderList(*w, *c);
                   // Only an editable box has edit text to bring in line with Typed.
                   if (c->Editable && w->currentText() != Q(c->Typed)) w->setEditText(Q(c->Typed));
                 },
                 [&](CommandButton* c) {
                   auto* w = qobject_cast<QAbstractButton*>(object);
                   RenderCommon(*w, *c);
                   RenderCaption(*w, c->Caption);
                 },
                 [&](Label* c) {
                   auto* w = qobject_cast<QLabel*>(object);
                   RenderCommon(*w, *c);
                   if (w->text() != Lines(c->Caption)) w->setText(Lines(c->Caption));
                 },
                 [&](Frame* c) {
                   auto* w = qobject_cast<QGroupBox*>(object);
                   // A mode frame lies in a stack: in front instead of shown.
                   auto* stack =
                       w->parentWidget() ? qobject_cast<QStackedLayout*>(w->parentWidget()->layout()) : nullptr;
                   // The visibility of a frame in a stack is left alone; InFront decides what
                   // shows.
                   RenderCommon(*w, *c, stack == nullptr);
                   if (w->title() != Q(c->Caption)) w->setTitle(Q(c->Caption));
                   // InFront false never moves the stack to another frame.
                   if (stack != nullptr && c->InFront && stack->currentWidget() != w) stack->setCurrentWidget(w);
                 },
                 [&](PictureBox* c) {
                   auto* w = dynamic_cast<PictureView*>(object);
                   RenderCommon(*w, *c);
                   // Called on every render, without a comparison here.
                   w->ShowPicture(c->Picture);
                   if (w->property("showsColor").toBool()) {
                     const QString style = "background-color: " + ColorOf(c->BackColor).name() + ";";
                     if (w->styleSheet() != style) w->setStyleSheet(style);
                   }
                 },
                 [&](Slider* c) {
                   auto* w = qobject_cast<QSlider*>(object);
                   RenderCommon(*w, *c);
                   // The range is set before the value, so the value is not clamped by the old
                   // range.
                   if (w->minimum() != c->Min || w->maximum() != c->Max) w->setRange(c->Min, c->Max);
                   if (w->value() != c->Value) w->setValue(c->Value);
                 },
                 [&](ProgressBar* c) {
                   auto* w = qobject_cast<QProgressBar*>(object);
                   RenderCommon(*w, *c);
                   if (w->minimum() != c->Min || w->maximum() != c->Max) w->setRange(c->Min, c->Max);
                   if (w->value() != c->Value) w->setValue(c->Value);
                 },
                 [&](MenuItem* c) {
                   auto* w = qobject_cast<QAction*>(object);
                   // The caption "-" makes the item a separator and leaves its text unchanged.
                   if (c->Caption == "-") {
                     w->setSeparator(true);
                   } else if (w->text() != Q(c->Caption)) {
                     w->setText(Q(c->Caption));
                   }
                   // Enabled, visible and tool tip are set on every render without a comparison.
                   w->setEnabled(c->Enabled);
                   w->setVisible(c->Visible);
                   w->setToolTip(Q(c->ToolTipText));
                   // Only checkable actions follow the model's Checked.
                   if (w->isCheckable() && w->isChecked() != c->Checked) w->setChecked(c->Checked);
                   // The key sequence is parsed from the model's text; empty text gives no
                   // shortcut.
                   const QKeySequence shortcut(Q(c->Shortcut));
                   if (w->shortcut() != shortcut) w->setShortcut(shortcut);
                 },
                 [&](Timer* c) { RenderTimer(*qobject_cast<QTimer*>(object), *c); },
                 [&](ListBox* c) {
                   auto* w = qobject_cast<QListWidget*>(object);
                   RenderCommon(*w, *c);
                   RenderList(*w, *c);
                 },
             },
             b.entry.control);
}

}  // namespace molvar

#pragma once

// ui::SearchOverlay: the search view of a search bar. It has its own text field (objectName
// "searchField") above a results widget. When the window is less than 700 pixels wide it covers
// the whole window, otherwise it drops down from the bar it was opened for. Up/Down in the field
// move through the rows of a results QAbstractItemView that can be chosen (selectable: headings,
// notes and dividers are passed over) and Return activates the current row. Escape or a click
// outside closes it; it deletes itself afterwards.
//
//   auto *view = new ui::SearchOverlay(bar);
//   view->setResults(listView);                 // the overlay owns it
//   view->field()->setText(text);
//   connect(view->field(), &QLineEdit::textEdited, this, &Me::onEdited);
//   view->open();

#include "core/ui/overlay_route.h"

class QAbstractItemView;
class QFrame;
class QModelIndex;
class QLineEdit;

namespace ui {

class SearchOverlay : public OverlayRoute {
    Q_OBJECT
public:
    static constexpr int kFullWindowBelow = 700;

    explicit SearchOverlay(QWidget *bar);

    QLineEdit *field() const { return m_field; }
    void setResults(QWidget *results);
    QWidget *results() const { return m_results; }
    bool isFullWindow() const;
    QFrame *panel() const { return m_panel; }

protected:
    void layoutPanel() override;
    QRect panelGeometry() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A row the user can choose: enabled and selectable.
    static bool isChoosable(const QModelIndex &index);
    // Makes the next row that can be chosen, step rows at a time, current; false when none is.
    static bool moveCurrent(QAbstractItemView *view, int step);

    QPointer<QWidget> m_bar;
    QFrame *m_panel;
    QLineEdit *m_field;
    QWidget *m_results = nullptr;
};

} // namespace ui

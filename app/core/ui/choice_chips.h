#pragma once

// ui::ChoiceChips: a row of choices of which exactly one is chosen: the filter chips of a list
// ("Upcoming", "Today", ... "Completed") or the type buttons of a report ("BUSINESS", "TRUST",
// "ALL"). Clicking one, or Space or Enter on the focused one, chooses it and emits chosen() (also
// for the one already chosen: a report reloads); the arrow keys move along the row and choose,
// and Tab reaches each choice in turn.
//
//   auto *chips = new ui::ChoiceChips({{QStringLiteral("Upcoming")}, {QStringLiteral("Today")}},
//                                     ui::ChoiceLook::Chips, this);
//   chips->setCurrent(QStringLiteral("Upcoming"));
//   connect(chips, &ui::ChoiceChips::chosen, this, [this](const QString &value) { ... });
//
//   auto *types = new ui::ChoiceChips({{QStringLiteral("BUSINESS"), QStringLiteral("business")},
//                                      {QStringLiteral("TRUST"), QStringLiteral("trust")}},
//                                     ui::ChoiceLook::TypeButtons, this);
//   types->setTickOnCurrent(true);   // a tick on the chosen one
//   types->setBusy(loading);         // and a small spinner while its load runs
//
// Looks:
// - Chips: rounded chips at their own width, side by side, the row scrolling sideways when it is
//   narrower; the chosen one filled dark (theme::chosenChip()) with white bold text, the others
//   white with a grey outline. The change of look animates over 180 ms (at once when the system
//   asks for reduced motion).
// - TypeButtons: buttons sharing the row's width equally; the chosen one highlighted in the
//   primary colour, with a tick and a spinner when asked.

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QScrollArea;
class QVariantAnimation;

namespace ui {

class ProgressRing;

struct Choice {
    QString label;
    QString value; // empty: the label
};

enum class ChoiceLook { Chips, TypeButtons };

// One choice of the row (objectName "choice_" + value).
class ChoiceChip : public QAbstractButton {
    Q_OBJECT
public:
    ChoiceChip(Choice choice, ChoiceLook look, QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setTick(bool tick);
    void setBusy(bool busy);
    // How far the chosen look has come, 0 (not chosen) to 1 (chosen).
    qreal chosenLook() const { return m_mix; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width with the label whole and the given marks.
    int widthWith(bool tick, bool busy) const;

signals:
    void focused();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow(bool animate);

    QString m_label; // as written and painted; text() is its ui::buttonText form
    QString m_value;
    ChoiceLook m_look;
    bool m_tick = false;
    bool m_busy = false;
    qreal m_mix = 0;
    QVariantAnimation *m_animation;
    ProgressRing *m_ring;
};

class ChoiceChips : public QWidget {
    Q_OBJECT
public:
    ChoiceChips(const QList<Choice> &choices, ChoiceLook look, QWidget *parent = nullptr);

    // Chooses the value without emitting chosen(); an unknown value chooses none.
    void setCurrent(const QString &value);
    QString current() const;
    void setTickOnCurrent(bool tick);
    void setBusy(bool busy);

    // The row's width with every choice shown whole, whichever is chosen, with its tick (when
    // asked for) and a spinner: a screen deciding whether the row fits beside other controls
    // asks this rather than sizeHint(), which changes while a load runs.
    int fullWidth() const;

    ChoiceChip *chip(const QString &value) const;
    QList<ChoiceChip *> chips() const { return m_chips; }

signals:
    void chosen(const QString &value);

private:
    void refreshMarks();

    ChoiceLook m_look;
    QButtonGroup *m_group;
    QScrollArea *m_scroll = nullptr;
    QList<ChoiceChip *> m_chips;
    bool m_tick = false;
    bool m_busy = false;
};

} // namespace ui

#pragma once

// ui::ActionButton: the outlined action button of the work screens (the statement of account,
// the balances enquiry, the trial balance): 40 pixels high, a 15-pixel icon, a 10-point
// extra-bold label in theme::actionText() on white, a 1-pixel theme::actionBorder() border with
// corners of radius 10. It has an action or none; with none it is shown disabled. The label shows
// as written ("&" and all); a text set later goes through ui::buttonText.
//
//   auto *pdf = new ui::ActionButton("pdf", QStringLiteral("PDF"), this);
//   pdf->setAction([this] { ui::launch(_savePdf()); });     // enabled
//   pdf->setAction({});                                     // disabled while nothing may run

#include <QPushButton>
#include <functional>

namespace ui {

class ActionButton : public QPushButton {
    Q_OBJECT
public:
    // icon: a name of assets/icons/ (none: "").
    ActionButton(const char *icon, const QString &label, QWidget *parent = nullptr, std::function<void()> action = {});

    // The action run on a click (or Space or Enter); none disables the button.
    void setAction(std::function<void()> action);
    bool hasAction() const { return bool(m_action); }

private:
    std::function<void()> m_action;
};

} // namespace ui

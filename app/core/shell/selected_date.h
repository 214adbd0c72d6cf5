#pragma once

// The working date of the signed-in application.
//
//   SelectedDateController *date = SelectedDateScope::of(this);   // throws failures::StateError
//                                                                 // outside a scope
//   date->setDate(QDate(2025, 3, 15));                            // midnight, local time
//   connect(date, &SelectedDateController::changed, this, ...);   // redraw what reads it

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QWidget>

class SelectedDateController : public QObject {
    Q_OBJECT
public:
    // Starts at the current local date and time.
    explicit SelectedDateController(QObject *parent = nullptr);

    QDateTime date() const { return m_date; }
    // Keeps the date part only (local midnight) and tells the listeners.
    void setDate(const QDateTime &date);
    void setDate(QDate date);

signals:
    void changed();

private:
    QDateTime m_date;
};

// Makes one controller available to every widget inside it.
class SelectedDateScope : public QWidget {
    Q_OBJECT
public:
    SelectedDateScope(SelectedDateController *controller, QWidget *child, QWidget *parent = nullptr);

    SelectedDateController *controller() const { return m_controller; }
    QWidget *child() const { return m_child; }

    // The controller of the nearest scope above the widget; failures::StateError when there is none.
    static SelectedDateController *of(const QWidget *widget);
    // The same, or nullptr.
    static SelectedDateController *maybeOf(const QWidget *widget);

private:
    SelectedDateController *m_controller;
    QWidget *m_child;
};

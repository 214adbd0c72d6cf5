#pragma once

// DiaryEntryPage: one diary item opened from the diary list, with its actions: mark it complete
// (a 2.2-second celebration, then back to the list), move it to another day, or delete it. The
// page changes the list's own record after the server has confirmed, and tells the list with
// onChanged (and, for a deletion, onDeleted first), also when the user has left the page while
// the request ran. One action runs at a time: while a move, completion or deletion runs the three
// actions are disabled.

#include "clients/services/diary_entry.h"
#include "core/ui/user_page.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

class DiaryEntryPageState;
class QPushButton;
class QToolButton;

class DiaryEntryPage : public QWidget, public UserPage {
    Q_OBJECT
public:
    DiaryEntryPage(QString userId, QString lawFirm, std::shared_ptr<DiaryEntry> entry, std::function<void()> onChanged,
                   std::function<void()> onDeleted, QWidget *parent = nullptr);
    ~DiaryEntryPage() override;

    const DiaryEntry &entry() const;
    bool isMoving() const;
    bool isCelebrating() const;
    // The labels of the info cards as shown ("CATEGORY", "DIARY ITEM", "DATE", ...).
    QStringList cardLabels() const;

    QPushButton *completeButton() const;
    QPushButton *moveButton() const;
    QToolButton *deleteButton() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The list's record and its callbacks, kept by an action across its request.
    struct ListHandles {
        std::shared_ptr<DiaryEntry> entry;
        std::function<void()> onChanged;
        std::function<void()> onDeleted;
        void changed() const;
        void deleted() const;
    };
    ListHandles listHandles() const;

    QCoro::Task<void> _showMoveDate();
    QCoro::Task<void> _markComplete();
    QCoro::Task<void> _showDelete();
    void _update();
    void _backToList();

    std::unique_ptr<DiaryEntryPageState> d;
};

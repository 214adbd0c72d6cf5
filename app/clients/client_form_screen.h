#pragma once

#include "core/clients/client.h"
#include "core/ui/user_page.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class ClientFormState;
class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace ui {
class BusyButton;
class DropDown;
class FieldBox;
} // namespace ui

// The client form of both the new client and the edit client screens: titled sections of
// fields (two to a row from 650 px) built from the form's field table, the new client's account
// kind panel or the edit form's two status switches, and "Save Client" / "Save Changes". The
// data and rules are ClientFormState (clients/services/client_form.h). It closes with true
// after a successful save.
class ClientFormScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    ClientFormState *state() const { return m_state; }
    // The field boxes in the order of the form's field table.
    const QList<ui::FieldBox *> &fieldBoxes() const { return m_boxes; }
    ui::FieldBox *fieldBox(const QString &label) const;
    const QList<ui::BusyButton *> &saveButtons() const { return m_saveButtons; }
    QCheckBox *activeSwitch() const { return m_active; }
    QCheckBox *debtorsSwitch() const { return m_debtors; }
    QCheckBox *zAccountSwitch() const { return m_zAccount; }
    ui::DropDown *fileCategory() const { return m_category; }

protected:
    ClientFormScreen(const QString &className, QString userId, QString lawFirm, bool edit, const Client &client,
                     QWidget *parent);

private:
    QWidget *_accountTypeField();
    QWidget *_statusSwitches();
    QCheckBox *_statusSwitch(const QString &name, const QString &title, bool value, QLabel **subtitle);
    QWidget *section(const QString &title, const QList<QWidget *> &fields);
    void _refresh();
    QCoro::Task<void> _save();

    ClientFormState *m_state;
    bool m_edit;
    QVBoxLayout *m_column = nullptr;
    QList<ui::FieldBox *> m_boxes;
    QList<ui::BusyButton *> m_saveButtons;
    QCheckBox *m_active = nullptr;
    QCheckBox *m_debtors = nullptr;
    QLabel *m_activeText = nullptr;
    QLabel *m_debtorsText = nullptr;
    QCheckBox *m_zAccount = nullptr;
    ui::DropDown *m_category = nullptr;
    QLabel *m_kindLine = nullptr;
    QLabel *m_switchSubtitle = nullptr;
    QLabel *m_example = nullptr;
    QWidget *m_categoryPanel = nullptr;
    QWidget *m_zPanel = nullptr;
};

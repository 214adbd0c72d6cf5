#pragma once

// The reconciliation screen's state with its platform, for tests of the state and of the panes
// drawn from it (and the screen's benchmarks): a statement CSV, the cashbook the fixture server
// answers, the dialogs answered by a fake that counts each question, the platform of a screen,
// and a harness holding one state.

#include "../cashbooks/cashbook_fixtures.h"
#include "await.h"
#include "fake_file_selection.h"
#include "fake_reconciliation_dialogs.h"
#include "test_env.h"

#include "core/platform/platform.h"
#include "core/prefs/preferences.h"
#include "core/ui/completion.h"
#include "core/util/clock.h"
#include "reconciliation/reconciliation_screen_state.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// Rent and fees pair with the cashbook; the third row's amount may be thousands or decimals, so it
// needs review.
inline const QByteArray kStatementCsv = "Date,Description,Debit,Credit\n"
                                        "2026-03-02,Rent office,100,\n"
                                        "2026-03-05,Fees received,,200\n"
                                        "2026-03-12,Thousand or so,,\"1,500\"\n";

inline ordered_json cashbookRows()
{
    using cashbook_fixtures::row;
    return ordered_json::array({row(1, "20260302", "Rent office", 100, 0, 0),
                                row(2, "20260305", "Fees received", 0, 200, 0),
                                row(3, "20260315", "Stationery", 1, 0, 0), row(4, "20260316", "Postage", 2, 0, 0),
                                row(5, "20260317", "Courier", 3, 0, 0), row(6, "20260225", "Before", 4, 0, 0),
                                row(7, "20260318", "Zero", 0, 0, 0), row(8, "20260319", "Zero", 0, 0, 0),
                                row(9, "20260320", "Zero", 0, 0, 0), row(10, "20260321", "Zero", 0, 0, 0)});
}

using FakeDialogs = FakeReconciliationDialogs;

inline ReconciliationReportSettings someSettings()
{
    ReconciliationReportSettings s;
    s.firmName = QStringLiteral("Kestova Attorneys");
    s.bankAccount = QStringLiteral("Drevanti 123");
    s.bankClosingCents = 50000;
    s.cashbookClosingCents = 50000;
    return s;
}

// The platform of a reconciliation screen: the test environment with user 7 signed in, a
// folder for files, the open and save dialog, the launcher, and the fixture server answering the
// trust cashbook with `postings` (one page).
struct ReconciliationPlatform {
    TestEnv env;
    QTemporaryDir dir;
    FakeFileSelection files;
    platform::ServiceRegistry registry;

    explicit ReconciliationPlatform(const ordered_json &postings)
    {
        registry.add(&env.secureStore());
        registry.add(static_cast<platform::FileSelection *>(&files));
        registry.add(static_cast<platform::UrlLaunching *>(&env.urlLaunching()));
        platform::setServices(&registry);
        env.prefs()->setInt(QStringLiteral("userId"), 7);
        env.server().route(QStringLiteral("/api/tcas_drevanti.php"),
                           FixtureServer::Reply::json(cashbook_fixtures::report(postings, 1, 1)));
    }

    // A file of these bytes in the folder; its path.
    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return f.fileName();
    }
};

// One screen's state with its platform.
struct Harness : ReconciliationPlatform {
    FakeDialogs dialogs;
    std::unique_ptr<BusinessBankReconciliationScreenState> state;
    QStringList messages;

    // The screen opens at `now` (the test clock's day by default).
    explicit Harness(const QDateTime &now = {}) : ReconciliationPlatform(cashbookRows())
    {
        if (now.isValid())
            app_clock::setNowFunction([now] { return now; });
        state = std::make_unique<BusinessBankReconciliationScreenState>(QStringLiteral("7"),
                                                                        QStringLiteral("Kestova Attorneys"), &dialogs);
        QObject::connect(state.get(), &BusinessBankReconciliationScreenState::message,
                         [this](const QString &text, bool) { messages << text; });
    }
    void import(const QByteArray &csv = kStatementCsv)
    {
        files.answer = file(QStringLiteral("march.csv"), csv);
        testing::await(state->_importFile());
    }
    // Imported, trust chosen, loaded and compared.
    void compared()
    {
        import();
        state->_selectCashbook(ReconciliationCashbookSelection::trust);
        testing::await(state->_compare());
    }
    const ReconciliationEntry &statementRow(const QString &description) const
    {
        for (const ReconciliationEntry &e : state->statementEntries())
            if (e.description == description)
                return e;
        qFatal("no such row");
    }
    ReconciliationPair matchedPair(int i) const { return state->result()->matched.at(std::size_t(i)); }
};

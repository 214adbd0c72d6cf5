#pragma once

// Stand-ins for the host's printing, sharing, address opening and motion setting. Each records
// exactly what the application asked of it; `refuse` makes it answer as a user who cancelled or
// a system that could not (false). The printer's `failure` makes it fail as the host does when it
// cannot print (a std::runtime_error with that reason). The test environment registers one of
// each (TestEnv).
//
//   env.printing().refuse = true;                        // the user cancels the print dialog
//   env.printing().failure = u"Out of paper"_s;          // printing fails with that reason
//   ... the screen prints ...
//   QCOMPARE(env.printing().jobs.value(0).name, QStringLiteral("Trial Balance"));
//   QCOMPARE(env.urlLaunching().urls, QList<QUrl>{QUrl::fromLocalFile(path)});
//   env.motion().setReduced(true);   // the system asks for reduced motion from now on

#include "core/platform/services.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <stdexcept>

// Printing a PDF file: records the job name, the orientation the dialog was to start on and the
// file's bytes as they were when asked.
class FakePrinting final : public platform::Printing {
public:
    struct Job {
        QString name;
        QString path;
        QByteArray pdf; // empty when the file could not be read
        platform::PageOrientation orientation = platform::PageOrientation::any;
    };
    QList<Job> jobs;
    bool refuse = false;
    QString failure;

    QCoro::Task<bool> printPdf(QString path, QString jobName, platform::PageOrientation orientation) override
    {
        QFile file(path);
        jobs.append({jobName, path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), orientation});
        if (!failure.isEmpty())
            throw std::runtime_error(failure.toStdString());
        co_return !refuse;
    }
};

// Sharing a file: records the file, its type, the subject and the file's bytes at the time.
class FakeSharing final : public platform::Sharing {
public:
    struct Share {
        QString path;
        QString mimeType;
        QString subject;
        QByteArray data; // empty when the file could not be read
    };
    QList<Share> shares;
    bool refuse = false;

    QCoro::Task<bool> shareFile(QString path, QString mimeType, QString subject) override
    {
        QFile file(path);
        shares.append({path, mimeType, subject, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
        co_return !refuse;
    }
};

// Opening an address or a file: records the exact URL.
class FakeUrlLaunching final : public platform::UrlLaunching {
public:
    QList<QUrl> urls;
    bool refuse = false;

    bool openUrl(QUrl url) override
    {
        urls.append(url);
        return !refuse;
    }
};

// The system's motion setting: not reduced until the test says so; a change tells the
// application at once.
class FakeMotionPreference final : public platform::MotionPreference {
public:
    bool reducedMotion() override { return m_reduced; }
    void setChangeListener(std::function<void()> changed) override { m_changed = std::move(changed); }

    void setReduced(bool reduced)
    {
        m_reduced = reduced;
        if (m_changed)
            m_changed();
    }

private:
    bool m_reduced = false;
    std::function<void()> m_changed;
};

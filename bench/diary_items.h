#pragma once

// The diary items of the diary benchmarks, as diary.php lists them.

#include "core/util/json.h"

#include <QDate>
#include <QLatin1Char>
#include <QString>
#include <string>

namespace diary_items {

// 5,000 items (or `count`) spread over a year before and after today: about one in seven
// completed, two in three with a time of day, many on the same day.
inline ordered_json listReply(QDate today, int count = 5000)
{
    ordered_json data = ordered_json::array();
    for (int i = 0; i < count; ++i) {
        const QDate day = today.addDays((i * 37) % 730 - 365);
        const QString number = QString::number(i);
        ordered_json item = {{"id", 1000000 - i},
                             {"fileName", (QStringLiteral("Smit ** Jones ") + number).toStdString()},
                             {"reference", QStringLiteral("P%1L").arg(1000 + i % 300).toStdString()},
                             {"category", i % 2 ? "Deadline" : "Court Date"},
                             {"title", "Prepare Answering Affidavit"},
                             {"date", day.toString(Qt::ISODate).toStdString()},
                             {"time", nullptr},
                             {"reminder", "7 days before"},
                             {"priority", "Normal"},
                             {"notes", ""},
                             {"completed", i % 7 == 0}};
        if (i % 3)
            item["time"] = QStringLiteral("%1:%2")
                               .arg(i % 24, 2, 10, QLatin1Char('0'))
                               .arg(i % 60, 2, 10, QLatin1Char('0'))
                               .toStdString();
        data.push_back(std::move(item));
    }
    return data;
}

} // namespace diary_items

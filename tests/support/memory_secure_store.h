/*
 * An in-memory platform::SecureStore for tests: entries is the store. failReads, failWrites and
 * failRemoves make the matching call throw std::runtime_error before it touches entries.
 */
#pragma once

#include "core/platform/services.h"

#include <QMap>
#include <stdexcept>

// The secure key store for tests: a map, with switches to make each operation fail.
class MemorySecureStore final : public platform::SecureStore {
public:
    QMap<QString, QString> entries;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
    int reads = 0;

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        // Counted before the failure check, so failed reads count too.
        ++reads;
        if (failReads)
            throw std::runtime_error("secure store read failed");
        // A missing key gives nullopt, which is distinct from a stored empty string.
        if (!entries.contains(key))
            co_return std::nullopt;
        co_return entries.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        if (failWrites)
            throw std::runtime_error("secure store write failed");
        entries.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override
    {
        if (failRemoves)
            throw std::runtime_error("secure store delete failed");
        entries.remove(key);
        co_return;
    }
};

#pragma once

#include <QString>

// The program's "data" folder beside it: the application library and its modules (libraries
// loaded on first use) are there. Never the working directory or the library search path: a
// library planted there must not load.
QString dataFolder();

// The absolute path of module `name` ("kestova_pdf_engine") in the data folder.
QString dataModuleFile(const QString &name);

#pragma once
// What the fuzz targets share: a broken property is a finding (an abort that names it), and code
// that reads files gets its bytes through scratch files of this process.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

// `detail` shows the values concerned, e.g. the text that did not read back.
inline void Require(bool holds, const char* property, const QString& detail = {})
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s%s%s\n", property, detail.isEmpty() ? "" : ": ",
                     qPrintable(detail));
        std::abort();
    }
}

// A file in a folder of this process, removed when the fuzzer ends normally.
inline QString ScratchPath(const QString& name)
{
    static const QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("zef-fuzz-XXXXXX")));
    Require(dir.isValid(), "the scratch folder exists");
    return dir.filePath(name);
}

// The files this process has open, for targets that must close every one they open.
inline qsizetype OpenFiles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

inline QString WriteScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = ScratchPath(name);
    QFile file(path);
    Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
            "the scratch file is written");
    return path;
}

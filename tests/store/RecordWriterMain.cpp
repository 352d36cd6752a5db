// Writes ever-new values of one key into a record file, as fast as it can, until it is killed.
// Each value carries its own sequence number twice, so a torn value can be recognised.
#include "store/record/RecordFile.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2)
        return 2;
    const RecordFile record(args[1]);
    for (long long n = 1;; ++n) {
        const QString stamp = QString::number(n);
        record.write(RecordFile::kCommentSection, QStringLiteral("张三"),
                     stamp + QStringLiteral("：") + QString(300, QChar(0x597D)) + QStringLiteral("：") +
                         stamp);
        if (n == 1) {
            // Tells the test that a value has landed, so that every kill falls among writes.
            std::puts("written");
            std::fflush(stdout);
        }
    }
}

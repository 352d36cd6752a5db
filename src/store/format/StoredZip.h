#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A zip archive whose members are stored as they are, uncompressed: what an OpenDocument file
// needs (its "mimetype" member first and uncompressed), and small enough to read at a glance.
class StoredZip
{
public:
    void add(const QString& name, const QByteArray& data);
    QByteArray finish() const;

private:
    struct Member
    {
        QByteArray name;
        quint32 crc = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };
    QByteArray m_bytes;
    QList<Member> m_members;
};

#pragma once

#include <QString>

#include <exception>

// The one failure type that reaches the teacher: its message is shown as it is in the error box.
class VelmoraError : public std::exception
{
public:
    explicit VelmoraError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

#pragma once

#include <QString>
#include <stdexcept>

// A failure the user must see: carries the message text shown in the error box.
class TKError : public std::runtime_error
{
public:
    explicit TKError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

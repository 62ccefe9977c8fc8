#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A run-time error as the form runtime reports it: a number and its text, plus
// what it was about (a path, a value) so the message can name it.
class RuntimeError : public std::runtime_error
{
public:
    enum Number {
        InvalidArgument = 5,
        Overflow = 6,
        TypeMismatch = 13,
        FileNotFound = 53,
        FileAccess = 75,
        PathNotFound = 76,
    };

    RuntimeError(Number number, QString subject = {});

    Number number() const { return m_number; }
    QString description() const; // the runtime's text for the number
    QString subject() const { return m_subject; }
    QString message() const; // what the user is shown

private:
    Number m_number = InvalidArgument;
    QString m_subject;
};

} // namespace platform

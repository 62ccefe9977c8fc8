/*
 * Gives a run-time error its description by number, and builds the full message the user is shown.
 */
#include "platform/runtimeerror.h"

namespace platform {

RuntimeError::RuntimeError(Number number, QString subject)
    : std::runtime_error("run-time error")
    , m_number(number)
    , m_subject(std::move(subject))
{ }

QString RuntimeError::description() const
{
    // A number not among these cases falls through to the general run-time text.
    switch (m_number) {
    case InvalidArgument:
        return QStringLiteral("无效的过程调用或参数");
    case Overflow:
        return QStringLiteral("溢出");
    case TypeMismatch:
        return QStringLiteral("类型不匹配");
    case FileNotFound:
        return QStringLiteral("文件未找到");
    case FileAccess:
        return QStringLiteral("路径/文件访问错误");
    case PathNotFound:
        return QStringLiteral("路径未找到");
    }
    return QStringLiteral("运行时错误");
}

QString RuntimeError::message() const
{
    // FileNotFound about a path reads as number 53 and its text, a blank line, then the path.
    QString text = QStringLiteral("运行时错误 %1：%2").arg(int(m_number)).arg(description());
    if (!m_subject.isEmpty())
        text += QStringLiteral("\n\n") + m_subject;
    return text;
}

} // namespace platform

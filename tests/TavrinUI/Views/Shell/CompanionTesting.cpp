/*
 * Collects the messages of one logging category while an object lives and hands the others to the
 * handler installed before it. Qt takes a plain function as handler, so current leads it to the
 * object.
 */
#include "tests/TavrinUI/Views/Shell/CompanionTesting.h"

#include <QLoggingCategory>
#include <cstring>

namespace tavrin::test {

namespace {

CompanionMessages* current = nullptr;

} // namespace

CompanionMessages::CompanionMessages()
{
    current = this;
    QLoggingCategory::setFilterRules(QStringLiteral("tavrin.companion.info=true"));
    m_previous = qInstallMessageHandler(&CompanionMessages::handle);
}

CompanionMessages::~CompanionMessages()
{
    // The old handler returns before current is cleared, because handle drops messages while
    // current is null.
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
    current = nullptr;
}

void CompanionMessages::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (current && context.category && std::strcmp(context.category, "tavrin.companion") == 0)
        current->m_lines.append(message);
    else if (current && current->m_previous)
        current->m_previous(type, context, message);
}

} // namespace tavrin::test

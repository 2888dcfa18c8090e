#pragma once

#include "Platform/FilePicker.h"

#include <QList>

namespace tavrin {

// A file picker for tests: it records each request and answers with the
// file it was given (none: the user cancels).
class FakeFilePicker final : public FilePicker {
public:
    std::optional<QString> answer;
    QList<Request> requests;

    std::optional<QString> chooseFile(const Request& request, QWidget*) override
    {
        requests.append(request);
        return answer;
    }
};

} // namespace tavrin

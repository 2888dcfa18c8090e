#pragma once

#include "TavrinUI/Views/Widgets/SealedTextBrowser.h"

#include <optional>

namespace tavrin {

// How an item's HTML will look, drawn by Qt's rich text inside a fixed
// wrapper document: no scripts, nothing loaded, no navigation. The same
// text handed over twice in a row is loaded once.
class HTMLPreview : public SealedTextBrowser {
    Q_OBJECT

public:
    explicit HTMLPreview(Workspace* workspace, QWidget* parent = nullptr);

    // The document shown for the item's HTML, which goes in as written.
    static QString wrapped(const QString& html);

    void showHTML(const QString& html);
    const std::optional<QString>& shown() const { return m_shown; }
    // How many documents have been loaded.
    int loads() const { return m_loads; }

private:
    std::optional<QString> m_shown;
    int m_loads = 0;
};

} // namespace tavrin

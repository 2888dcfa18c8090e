#pragma once

#include <QList>
#include <QTextBrowser>
#include <QUrl>

namespace tavrin {

class Workspace;

// A text browser for text someone else wrote, such as an item's HTML: it
// loads no resource of any kind (no picture, style sheet, file, data or
// resource address, nothing from the network), draws no picture, and never
// navigates. A click on an http or https link hands it to the browser once;
// every other link does nothing.
class SealedTextBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit SealedTextBrowser(Workspace* workspace, QWidget* parent = nullptr);

    void setWorkspace(Workspace* workspace) { m_workspace = workspace; }
    // Every resource the document asked for; each was refused.
    const QList<QUrl>& refusedResources() const { return m_refused; }

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl&, QTextDocument::ResourceType) override {}

private:
    void openLink(const QUrl& address);

    Workspace* m_workspace;
    QList<QUrl> m_refused;
};

} // namespace tavrin

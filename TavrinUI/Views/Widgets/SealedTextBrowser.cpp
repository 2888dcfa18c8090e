#include "TavrinUI/Views/Widgets/SealedTextBrowser.h"

#include "Platform/Workspace.h"
#include "TavrinUI/Views/Widgets/MarkdownBlock.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextObjectInterface>

#include <functional>

namespace tavrin {

namespace {

// Qt's own document reads local files and decodes data addresses for
// whatever its text names, once the browser has answered nothing.
class RefusingDocument : public QTextDocument {
public:
    RefusingDocument(std::function<void(const QUrl&)> refused, QObject* parent)
        : QTextDocument(parent)
        , m_refused(std::move(refused))
    {
    }

protected:
    QVariant loadResource(int, const QUrl& name) override
    {
        m_refused(name);
        return {};
    }

private:
    std::function<void(const QUrl&)> m_refused;
};

// Takes the place of Qt's image handler, which reads a picture straight
// from its path when the document gives it nothing: a picture takes no room.
class NoPictures : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    using QObject::QObject;

    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return {}; }
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override {}
};

} // namespace

SealedTextBrowser::SealedTextBrowser(Workspace* workspace, QWidget* parent)
    : QTextBrowser(parent)
    , m_workspace(workspace)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setDocument(new RefusingDocument([this](const QUrl& name) { m_refused.append(name); }, this));
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, new NoPictures(this));
    connect(this, &QTextBrowser::anchorClicked, this, &SealedTextBrowser::openLink);
}

QVariant SealedTextBrowser::loadResource(int, const QUrl& name)
{
    m_refused.append(name);
    return {};
}

void SealedTextBrowser::openLink(const QUrl& address)
{
    if (m_workspace && isWebLink(address.toString()))
        m_workspace->openWebAddress(address);
}

} // namespace tavrin

#include "SealedTextBrowser.moc"

/*
 * Builds the lower sections of the sheet and carries their values between the controls and
 * `m_info`. Each builder makes its controls, keeps them in members of the sheet and connects them
 * so that a user's change lands in `m_info` at once. showInfo() is the way back, from `m_info` to
 * the controls. It uses the members without a check, so the builders here, and affixSection() for
 * the two affix fields, have to run before it.
 */
#include "TavrinUI/Views/SetInfo/SetInfoSheet.h"

#include "TavrinUI/Views/SetInfo/SectionHeading.h"
#include "TavrinUI/Views/Widgets/EditorFrame.h"
#include "TavrinUI/Views/Widgets/ViewStyle.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

// The sections of the sheet kept only in Tavrin's notes: what new items
// start with, how replacements are counted, what Quick Search looks at, and
// the notes. They change the sheet's working copy and nothing else.

namespace tavrin {

namespace {

// The layout is installed on `owner`, so the section owns the heading and whatever is added to the
// returned column. Every heading made here gets the sidecar tag.
QVBoxLayout* sectionColumn(QWidget* owner, const QString& title, const QString& tag)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new SectionHeading(title, SectionHeading::TagText {tag, Tag::Kind::sidecar}));
    return layout;
}

// Finds the row by the number stored with it, not by its position, so rows can change order
// freely. A value that no row carries gives index -1, which leaves the menu with nothing selected.
template<typename Value>
void selectValue(QComboBox& menu, Value value)
{
    menu.setCurrentIndex(menu.findData(int(value)));
}

} // namespace

QWidget* SetInfoSheet::itemDefaultsSection()
{
    auto* section = new QWidget;
    QVBoxLayout* layout = sectionColumn(section, QStringLiteral("Default options for new items"),
                                        QStringLiteral("Tavrin · defaults"));
    auto* menus = new QHBoxLayout;
    menus->setSpacing(12);
    m_caseMenu = new QComboBox;
    m_caseMenu->setAccessibleName(QStringLiteral("Case"));
    // The number stored with each row must be the mode itself: selectValue() searches for it, and
    // the handler below casts it back to CaseMode.
    m_caseMenu->addItem(QStringLiteral("Case: Case must match"), int(CaseMode::mustMatch));
    m_caseMenu->addItem(QStringLiteral("Case: Case does not matter"), int(CaseMode::insensitive));
    m_caseMenu->addItem(QStringLiteral("Case: Case affects expansion"), int(CaseMode::affectsExpansion));
    // At word break first, as a user reads them, not in the order of the modes.
    m_expandMenu = new QComboBox;
    m_expandMenu->setAccessibleName(QStringLiteral("Expand"));
    m_expandMenu->addItem(QStringLiteral("Expand: At word break"), int(ExpandMode::wordBreak));
    m_expandMenu->addItem(QStringLiteral("Expand: On match"), int(ExpandMode::onMatch));
    menus->addWidget(m_caseMenu);
    menus->addWidget(m_expandMenu);
    menus->addStretch(1);
    layout->addLayout(menus);
    auto* note = new QLabel(QStringLiteral("Applied to new items only, including ones made with Quick Define."));
    note->setFont(ViewStyle::font(11));
    ViewStyle::makeSecondary(*note);
    layout->addWidget(note);
    // `activated` comes only from a choice by the user, so selectValue() in showInfo() moves the
    // menus without writing to `m_info`.
    connect(m_caseMenu, &QComboBox::activated, this,
            [this] { m_info.defaultCase = CaseMode(m_caseMenu->currentData().toInt()); });
    connect(m_expandMenu, &QComboBox::activated, this,
            [this] { m_info.defaultExpand = ExpandMode(m_expandMenu->currentData().toInt()); });
    return section;
}

QWidget* SetInfoSheet::countingSection()
{
    auto* section = new QWidget;
    QVBoxLayout* layout = sectionColumn(section, QStringLiteral("Count replacements as"), QStringLiteral("Tavrin"));
    auto* choices = new QHBoxLayout;
    m_countsAsExpansions = new QRadioButton(QStringLiteral("Expansions"));
    m_countsAsCorrections = new QRadioButton(QStringLiteral("Corrections"));
    auto* group = new QButtonGroup(section);
    // The ids are the CountAs values themselves, which lets the handler cast the clicked id
    // straight back.
    group->addButton(m_countsAsExpansions, int(CountAs::expansions));
    group->addButton(m_countsAsCorrections, int(CountAs::corrections));
    choices->addWidget(m_countsAsExpansions);
    choices->addWidget(m_countsAsCorrections);
    choices->addStretch(1);
    layout->addLayout(choices);
    // Needs a click; the setChecked() in showInfo() does not set it off.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { m_info.countAs = CountAs(id); });
    return section;
}

QWidget* SetInfoSheet::searchSection()
{
    auto* section = new QWidget;
    QVBoxLayout* layout = sectionColumn(section, QStringLiteral("Include in Quick Search"), QStringLiteral("Tavrin"));
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(14);
    m_searchesAbbreviations = new QCheckBox(QStringLiteral("Abbreviations"));
    m_searchesExpansions = new QCheckBox(QStringLiteral("Expansions"));
    boxes->addWidget(m_searchesAbbreviations);
    boxes->addWidget(m_searchesExpansions);
    boxes->addStretch(1);
    layout->addLayout(boxes);
    // Unlike the menus and radio buttons, `toggled` also fires when showInfo() ticks a box. It
    // then writes back the value just read: with searchAbbreviations true, ticking the empty box
    // stores true again.
    connect(m_searchesAbbreviations, &QCheckBox::toggled, this, [this](bool on) { m_info.searchAbbreviations = on; });
    connect(m_searchesExpansions, &QCheckBox::toggled, this, [this](bool on) { m_info.searchExpansions = on; });
    return section;
}

QWidget* SetInfoSheet::notesSection()
{
    auto* section = new QWidget;
    QVBoxLayout* layout = sectionColumn(section, QStringLiteral("Notes"), QStringLiteral("Tavrin · notes"));
    auto* box = new EditorFrame;
    // The cast is unchecked, so EditorFrame has to come with a QVBoxLayout already installed.
    auto* inside = static_cast<QVBoxLayout*>(box->layout());
    inside->setContentsMargins(4, 5, 4, 5);
    m_notesEditor = new QPlainTextEdit;
    m_notesEditor->setAccessibleName(QStringLiteral("Notes"));
    m_notesEditor->setFont(ViewStyle::font(13));
    m_notesEditor->setFrameShape(QFrame::NoFrame);
    m_notesEditor->viewport()->setAutoFillBackground(false);
    m_notesEditor->setAutoFillBackground(false);
    m_notesEditor->document()->setDocumentMargin(0);
    // Tab moves on to the next control, as in every other field here.
    m_notesEditor->setTabChangesFocus(true);
    inside->addWidget(m_notesEditor);
    // The margins of 5 above and below leave at most 36 of the 46 pixels for text; longer notes
    // scroll inside.
    box->setFixedHeight(46);
    layout->addWidget(box);
    connect(m_notesEditor, &QPlainTextEdit::textChanged, this,
            [this] { m_info.notes = m_notesEditor->toPlainText(); });
    return section;
}

// Copies `m_info` into the controls. The name is not part of it: load() fills that field. A
// countAs other than corrections checks Expansions.
void SetInfoSheet::showInfo()
{
    // setText() does not emit `textEdited`, so filling the affix fields does not reach
    // affixesEdited().
    m_prefixField->setText(m_info.prefix);
    m_suffixField->setText(m_info.suffix);
    selectValue(*m_caseMenu, m_info.defaultCase);
    selectValue(*m_expandMenu, m_info.defaultExpand);
    (m_info.countAs == CountAs::corrections ? m_countsAsCorrections : m_countsAsExpansions)->setChecked(true);
    m_searchesAbbreviations->setChecked(m_info.searchAbbreviations);
    m_searchesExpansions->setChecked(m_info.searchExpansions);
    m_notesEditor->setPlainText(m_info.notes);
}

} // namespace tavrin

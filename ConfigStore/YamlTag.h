#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

// The tags a YAML node resolves to. Plain scalars without a tag of their own
// are resolved the way YAML 1.1 does it, which is how Tavrin reads every
// file of the config folder: plain true, yes and on are booleans, quoted
// text never is.
class YamlTag {
public:
    static const QString string;    // tag:yaml.org,2002:str
    static const QString boolean;   // tag:yaml.org,2002:bool
    static const QString integer;   // tag:yaml.org,2002:int
    static const QString floating;  // tag:yaml.org,2002:float
    static const QString null;      // tag:yaml.org,2002:null
    static const QString timestamp; // tag:yaml.org,2002:timestamp
    static const QString sequence;  // tag:yaml.org,2002:seq
    static const QString mapping;   // tag:yaml.org,2002:map

    // The tag of a plain scalar with this text and no tag of its own. The
    // boolean words count in lower case, capitalised or upper case only
    // (yes, Yes, YES), so "tRue" is text.
    static const QString& resolvePlain(QStringView text);
};

} // namespace tavrin

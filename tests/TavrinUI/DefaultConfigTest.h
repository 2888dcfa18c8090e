#pragma once

#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace tavrin::test {

// A model loaded from a copy of the default config Espanso writes on its
// first run: comments only, and no line break at its end, which the lines
// added keep. Espanso 2.2.1 is found.
struct DefaultConfigTest : ::testing::Test {
    FolderModelParts parts;
    std::unique_ptr<AppModel> model = parts.makeModel();
    QByteArray original = fixtureBytes("corpus/espanso-defaults/config/default.yml");

    void SetUp() override
    {
        parts.write("config/default.yml", original);
        await(model->load());
    }

    QByteArray file() const { return parts.read("config/default.yml"); }

    // What the file holds after the copy of Espanso's own text.
    QByteArray added() const
    {
        const QByteArray bytes = file();
        EXPECT_TRUE(bytes.startsWith(original)) << bytes.toStdString();
        return bytes.sliced(original.size());
    }
};

} // namespace tavrin::test

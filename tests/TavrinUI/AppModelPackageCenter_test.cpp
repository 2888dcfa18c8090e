/*
 * Checks that a model hands out one package center, parented to the model, and that a refresh of
 * it fetches through the hub service the model was given.
 */
#include "tests/TavrinUI/ModelTesting.h"
#include "tests/support/QtPrinters.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace tavrin;

namespace {

TEST(AppModelPackageCenterTest, TheModelKeepsOnePackageCenterOverTheHubItWasGiven)
{
    test::ModelParts parts;
    AppModel::Services services = parts.services();
    QStringList fetched;
    services.hub = HubService {[&](QUrl address, std::stop_token) -> QCoro::Task<HubFetchResult> {
                                   fetched.append(address.toString());
                                   co_return std::unexpected(HubError {"The server answered with status 404."});
                               },
        std::nullopt, [&] { return parts.clock->now(); }};
    AppModel model({}, services);
    EXPECT_EQ(&model.packageCenter(), &model.packageCenter());
    EXPECT_EQ(model.packageCenter().parent(), &model);

    // The error isn't thrown at the caller: it ends up in catalogError() behind a fixed prefix.
    // The single recorded address shows that a failed fetch isn't tried again.
    QCoro::waitFor(model.packageCenter().refresh());
    EXPECT_EQ(fetched, QStringList {PackageCenter::catalogURL().toString()});
    EXPECT_EQ(model.packageCenter().catalogError(),
        "The catalog could not be fetched: The server answered with status 404.");
}

} // namespace

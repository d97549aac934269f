// A bid's window over scripted pages: which addresses count as the site's bid pages, and
// which values go into which form of them.

#include <QTest>

#include "FakeBrowser.h"
#include "FakeClock.h"
#include "autobid/BidAddresses.h"
#include "autobid/BidTask.h"

using namespace th;
using namespace th::test;

namespace {

const HostPort kHost { QStringLiteral("site.test"), 8080, QStringLiteral("site.test:8080") };
const QString kItem = QStringLiteral("2407604973");
const QString kBase = QStringLiteral("http://site.test:8080");
const QStringList kSearchForm { "query", "submit" };
const QStringList kBidForm { "MfcISAPICommand", "item", "maxbid", "quant" };
const QStringList kSignInForm { "MfcISAPICommand", "item", "user", "pass" };

enum Page {
    ItemPage,
    ItemPageAlone,
    OtherItemPage,
    ItemFrame,
    SignIn,
    SignInAlone,
    MotorsSignIn,
    SignInFrame,
    SignInOtherPort
};

} // namespace

Q_DECLARE_METATYPE(QList<Page>)

class TestBidPages final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addressesOnlyOnTheConfiguredHost_data();
    void addressesOnlyOnTheConfiguredHost();
    void valuesGoIntoTheirOwnForms_data();
    void valuesGoIntoTheirOwnForms();
};

void TestBidPages::addressesOnlyOnTheConfiguredHost_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("itemPage");
    QTest::addColumn<bool>("fillInSignIn");
    QTest::addColumn<bool>("realSignIn");
    const QString item = u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem;
    QTest::newRow("item page") << kBase + item << true << false << false;
    QTest::newRow("motors item page") << kBase + u"/ebaymotors" + item << true << false << false;
    QTest::newRow("longer item number") << kBase + item + u"1" << false << false << false;
    QTest::newRow("sign-in") << kBase + u"/aw-cgi/eBayISAPI.dll" << false << true << true;
    QTest::newRow("sign-in with query") << kBase + u"/aw-cgi/eBayISAPI.dll?x=1" << false << false << true;
    QTest::newRow("motors sign-in") << kBase + u"/ebaymotors/aw-cgi/eBayISAPI.dll" << false << false << true;
    QTest::newRow("sign-in lower case") << kBase + u"/aw-cgi/ebayisapi.dll" << false << false << true;
    QTest::newRow("other port") << QStringLiteral("http://site.test:8081/aw-cgi/eBayISAPI.dll") << false
                                << false << false;
    QTest::newRow("no port is 80") << QStringLiteral("http://site.test/aw-cgi/eBayISAPI.dll") << false
                                   << false << false;
    QTest::newRow("host in the path")
        << QStringLiteral("http://evil.test/site.test:8080/aw-cgi/eBayISAPI.dll") << false << false << false;
    QTest::newRow("host as user") << QStringLiteral("http://site.test:8080@evil.test/aw-cgi/eBayISAPI.dll")
                                  << false << false << false;
    QTest::newRow("longer host") << QStringLiteral("http://site.test.evil.test:8080/aw-cgi/eBayISAPI.dll")
                                 << false << false << false;
    QTest::newRow("https") << QStringLiteral("https://site.test:8080/aw-cgi/eBayISAPI.dll") << false << false
                           << false;
}

void TestBidPages::addressesOnlyOnTheConfiguredHost()
{
    QFETCH(QString, url);
    QFETCH(bool, itemPage);
    QFETCH(bool, fillInSignIn);
    QFETCH(bool, realSignIn);
    QCOMPARE(isBidItemPage(QUrl(url), kHost, kItem), itemPage);
    QCOMPARE(isFillInSignInPage(QUrl(url), kHost), fillInSignIn);
    QCOMPARE(isRealBidSignInPage(QUrl(url), kHost), realSignIn);
}

void TestBidPages::valuesGoIntoTheirOwnForms_data()
{
    QTest::addColumn<BidKind>("kind");
    QTest::addColumn<QList<Page>>("pages");
    // Each value set as "value@form", each submission as "send@form", in order.
    QTest::addColumn<QString>("filled");
    const QString both = QStringLiteral("25.5@1 2@1 send@1 buyer@1 s3cret@1 send@1");
    QTest::newRow("real: both forms sent") << BidKind::Real << QList<Page> { ItemPage, MotorsSignIn } << both;
    QTest::newRow("real: the only form of each page")
        << BidKind::Real << QList<Page> { ItemPageAlone, SignInAlone }
        << "25.5@0 2@0 send@0 buyer@0 s3cret@0 send@0";
    QTest::newRow("real: frames and other items wait")
        << BidKind::Real << QList<Page> { ItemFrame, OtherItemPage, ItemPage, SignInFrame, SignIn } << both;
    QTest::newRow("real: sign-in on another port gets nothing")
        << BidKind::Real << QList<Page> { ItemPage, SignInOtherPort } << "25.5@1 2@1 send@1";
    QTest::newRow("fill-in: stops at the filled sign-in")
        << BidKind::FillIn << QList<Page> { ItemPage, SignIn } << "25.5@1 2@1 send@1 buyer@1 s3cret@1";
}

void TestBidPages::valuesGoIntoTheirOwnForms()
{
    QFETCH(BidKind, kind);
    QFETCH(QList<Page>, pages);
    QFETCH(QString, filled);
    FakeClock clock;
    FakeBrowserFactory browser;
    BidTask task(BidTask::Context { clock,
                     [] {
                         return BidAccount { "buyer", "s3cret" };
                     },
                     kHost },
        BidOrder { kItem, QStringLiteral("Lamp"), kind, Money::fromText(u"25.5"), 2, 0 }, 1);
    task.start(browser.createSession());
    FakeBrowserSession *ie = browser.sessions.at(0);
    const QUrl item(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem);
    const QUrl flow(kBase + u"/aw-cgi/eBayISAPI.dll");
    for (const Page page : pages) {
        switch (page) {
        case ItemPage:
            ie->complete(item, { kSearchForm, kBidForm });
            break;
        case ItemPageAlone:
            ie->complete(item, { kBidForm });
            break;
        case OtherItemPage:
            ie->complete(
                QUrl(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=2407600001"), { kSearchForm, kBidForm });
            break;
        case ItemFrame:
            ie->complete(item, {}, false);
            break;
        case SignIn:
            ie->complete(flow, { kSearchForm, kSignInForm });
            break;
        case SignInAlone:
            ie->complete(flow, { kSignInForm });
            break;
        case MotorsSignIn:
            ie->complete(QUrl(kBase + u"/ebaymotors/aw-cgi/eBayISAPI.dll"), { kSearchForm, kSignInForm });
            break;
        case SignInFrame:
            ie->complete(flow, {}, false);
            break;
        case SignInOtherPort:
            ie->complete(QUrl(QStringLiteral("http://site.test:9090/aw-cgi/eBayISAPI.dll")),
                { kSearchForm, kSignInForm });
            break;
        }
    }
    QStringList actions;
    for (const FakeBrowserSession::Action &action : std::as_const(ie->actions)) {
        if (action.kind == FakeBrowserSession::Action::SetValue)
            actions.append(action.text + u'@' + QString::number(action.form));
        else if (action.kind == FakeBrowserSession::Action::Submit)
            actions.append(u"send@" + QString::number(action.form));
    }
    QCOMPARE(actions.join(u' '), filled);
}

QTEST_GUILESS_MAIN(TestBidPages)
#include "TestBidPages.moc"

// The bid window's steps over scripted pages: which pages get the bid and the account, in
// which form, and when the window is let go.

#include <QSignalSpy>
#include <QTest>

#include "FakeBrowser.h"
#include "autobid/BidAddresses.h"
#include "autobid/BidSequence.h"
#include "config/AppSettings.h"

using namespace th;
using namespace th::test;

namespace {

const HostPort kHost { QStringLiteral("site.test"), 8080, QStringLiteral("site.test:8080") };
const QString kItem = QStringLiteral("2407604973");
const QString kBase = QStringLiteral("http://site.test:8080");
const QList<QStringList> kItemPageForms { { "query", "submit" },
    { "MfcISAPICommand", "item", "maxbid", "quant" } };
const QList<QStringList> kSignInForms { { "query", "submit" },
    { "MfcISAPICommand", "item", "user", "pass" } };
using Kind = FakeBrowserSession::Action::Kind;

} // namespace

class TestBidSequence final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void addressesOnlyOnTheConfiguredHost_data();
    void addressesOnlyOnTheConfiguredHost();
    void realBidFillsBothFormsAndSubmitsBoth();
    void fillInBidStopsAtTheFilledSignIn();
    void framesAndOtherItemsDoNotAdvance();
    void onlyFormOnThePageIsUsedOnce();
    void signInWithoutPasswordClearsTheSequenceButKeepsTheWindow();
    void signInOnAnotherPortGetsNoPassword();

private:
    FakeBrowserSession *start(bool realBid);
    QList<FakeBrowserSession::Action> filled(FakeBrowserSession *session) const;

    AppSettings settings;
    FakeBrowserFactory browser;
    std::unique_ptr<BidSequence> sequence;
};

void TestBidSequence::init()
{
    settings = AppSettings {};
    settings.EBayID = QStringLiteral("buyer");
    settings.EBayPWD = QStringLiteral("s3cret");
    browser.sessions.clear();
    sequence = std::make_unique<BidSequence>(BidSequence::Context { browser, settings, kHost });
}

FakeBrowserSession *TestBidSequence::start(bool realBid)
{
    if (!sequence->openItemPage(kItem))
        return nullptr;
    sequence->curBidAmount = Money::fromText(u"25.5");
    sequence->intBidQuantity = 2;
    (realBid ? sequence->blnAutoBid : sequence->blnFillOnly) = true;
    return browser.sessions.last();
}

QList<FakeBrowserSession::Action> TestBidSequence::filled(FakeBrowserSession *session) const
{
    QList<FakeBrowserSession::Action> actions;
    for (const FakeBrowserSession::Action &action : session->actions) {
        if (action.kind == Kind::SetValue || action.kind == Kind::Submit)
            actions.append(action);
    }
    return actions;
}

void TestBidSequence::addressesOnlyOnTheConfiguredHost_data()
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

void TestBidSequence::addressesOnlyOnTheConfiguredHost()
{
    QFETCH(QString, url);
    QFETCH(bool, itemPage);
    QFETCH(bool, fillInSignIn);
    QFETCH(bool, realSignIn);
    QCOMPARE(isBidItemPage(QUrl(url), kHost, kItem), itemPage);
    QCOMPARE(isFillInSignInPage(QUrl(url), kHost), fillInSignIn);
    QCOMPARE(isRealBidSignInPage(QUrl(url), kHost), realSignIn);
}

void TestBidSequence::realBidFillsBothFormsAndSubmitsBoth()
{
    FakeBrowserSession *ie = start(true);
    QVERIFY(ie);
    QCOMPARE(ie->actions.first().text, kBase + u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem);
    QVERIFY(ie->visible);
    QSignalSpy restarts(sequence.get(), &BidSequence::periodicWorkRestartRequested);

    ie->complete(QUrl(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem), kItemPageForms);
    QVERIFY(!sequence->blnAutoBid && sequence->blnAutoBidStep2);
    ie->complete(QUrl(kBase + u"/ebaymotors/aw-cgi/eBayISAPI.dll"), kSignInForms);

    const QList<FakeBrowserSession::Action> actions = filled(ie);
    QCOMPARE(actions.size(), 6);
    QCOMPARE(actions[0].text, QStringLiteral("25.5"));
    QCOMPARE((QList<int> { actions[0].form, actions[0].element }), (QList<int> { 1, 2 }));
    QCOMPARE(actions[1].text, QStringLiteral("2"));
    QCOMPARE((QList<int> { actions[2].kind, actions[2].form }), (QList<int> { Kind::Submit, 1 }));
    QCOMPARE(actions[3].text, QStringLiteral("buyer"));
    QCOMPARE(actions[4].text, QStringLiteral("s3cret"));
    QCOMPARE((QList<int> { actions[5].kind, actions[5].form }), (QList<int> { Kind::Submit, 1 }));
    QVERIFY(ie->released);
    QVERIFY(!sequence->running());
    // The item page's event goes on into the second step at once, and so do both pages.
    QCOMPARE(restarts.size(), 2);
}

void TestBidSequence::fillInBidStopsAtTheFilledSignIn()
{
    FakeBrowserSession *ie = start(false);
    ie->complete(QUrl(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem), kItemPageForms);
    QVERIFY(sequence->blnFillOnlyStep2);
    // The motors sign-in is not the page a fill-in bid waits for.
    ie->complete(QUrl(kBase + u"/ebaymotors/aw-cgi/eBayISAPI.dll"), kSignInForms);
    QVERIFY(sequence->blnFillOnlyStep2);
    ie->complete(QUrl(kBase + u"/aw-cgi/eBayISAPI.dll"), kSignInForms);

    const QList<FakeBrowserSession::Action> actions = filled(ie);
    QCOMPARE(actions.size(), 5); // amount, quantity, submit, user, password: no second submit
    QCOMPARE(actions[4].text, QStringLiteral("s3cret"));
    QCOMPARE(actions[4].kind, Kind::SetValue);
    QVERIFY(ie->released);
    QVERIFY(!sequence->running());
}

void TestBidSequence::framesAndOtherItemsDoNotAdvance()
{
    FakeBrowserSession *ie = start(true);
    QSignalSpy restarts(sequence.get(), &BidSequence::periodicWorkRestartRequested);
    ie->complete(QUrl(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem), {}, /*topLevel=*/false);
    ie->complete(QUrl(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=2407600001"), kItemPageForms);
    QVERIFY(filled(ie).isEmpty());
    QVERIFY(sequence->blnAutoBid);

    ie->complete(QUrl(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem), kItemPageForms);
    // In the second step a frame only restarts the updates.
    ie->complete(QUrl(kBase + u"/aw-cgi/eBayISAPI.dll"), {}, /*topLevel=*/false);
    QCOMPARE(filled(ie).size(), 3);
    QCOMPARE(restarts.size(), 2);
    QVERIFY(sequence->blnAutoBidStep2);
}

void TestBidSequence::onlyFormOnThePageIsUsedOnce()
{
    FakeBrowserSession *ie = start(true);
    ie->complete(QUrl(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem), { kItemPageForms[1] });
    const QList<FakeBrowserSession::Action> actions = filled(ie);
    QCOMPARE(actions.size(), 3);
    QCOMPARE((QList<int> { actions[0].form, actions[2].form }), (QList<int> { 0, 0 }));
    QVERIFY(sequence->blnAutoBidStep2);

    ie->complete(QUrl(kBase + u"/aw-cgi/eBayISAPI.dll"), { kSignInForms[1] });
    QCOMPARE(filled(ie).size(), 6);
    QCOMPARE(filled(ie).last().form, 0);
    QVERIFY(ie->released);
    QVERIFY(!sequence->running());
}

void TestBidSequence::signInWithoutPasswordClearsTheSequenceButKeepsTheWindow()
{
    FakeBrowserSession *ie = start(true);
    ie->complete(QUrl(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem), kItemPageForms);
    ie->complete(QUrl(kBase + u"/aw-cgi/eBayISAPI.dll"), { kSignInForms[0], { "item", "user" } });
    QCOMPARE(filled(ie).size(), 4); // the user is filled, nothing submitted
    QVERIFY(!sequence->running());
    QVERIFY(!ie->released);
    QCOMPARE(sequence->IE(), ie);
}

void TestBidSequence::signInOnAnotherPortGetsNoPassword()
{
    FakeBrowserSession *ie = start(true);
    ie->complete(QUrl(kBase + u"/ws/eBayISAPI.dll?ViewItem&item=" + kItem), kItemPageForms);
    ie->complete(QUrl(QStringLiteral("http://site.test:9090/aw-cgi/eBayISAPI.dll")), kSignInForms);
    for (const FakeBrowserSession::Action &action : filled(ie))
        QVERIFY(action.text != settings.EBayPWD);
    QVERIFY(sequence->blnAutoBidStep2);
}

QTEST_GUILESS_MAIN(TestBidSequence)
#include "TestBidSequence.moc"

/*
 * Keeps the base address of each gateway and answers what a provider label supports. Addresses
 * start from built-in defaults in one process-wide map, which the getter and the setters reach
 * through the same Guarded object. The label functions are plain lookups that trim the label and
 * compare it case-sensitively; a label outside their lists gets None, an empty code or false.
 */
#include "masking/labels.h"

#include <QMap>

#include "common/guarded.h"
#include "masking/mask.h"

namespace tavo::mask {
namespace {

QMap<Gateway, QString> defaultAddresses() {
    // Placeholders until the installation sets the real addresses.
    return {{Gateway::Web2Sms, QStringLiteral("http://web2sms.gateway:8080")},
            {Gateway::Web2Sms2, QStringLiteral("http://web2sms2.gateway:8080")},
            {Gateway::Quorvane, QStringLiteral("http://quorvane.gateway:8080")},
            {Gateway::Masking, QStringLiteral("http://masking.gateway")},
            {Gateway::Belitrox, QStringLiteral("http://belitrox.gateway:10002")},
            {Gateway::Fandurel, QStringLiteral("http://fandurel.gateway")},
            {Gateway::Haspendo, QStringLiteral("http://haspendo.gateway")}};
}

Guarded<QMap<Gateway, QString>>& addresses() {
    static Guarded<QMap<Gateway, QString>> map{defaultAddresses()};
    return map;
}

}  // namespace

QString gatewayAddress(Gateway g) {
    return addresses().with([g](const QMap<Gateway, QString>& m) { return m.value(g); });
}

void setGatewayAddress(Gateway g, const QString& baseUrl) {
    // Request paths begin with a slash, so trailing ones are cut here to keep a double slash out
    // of the joined URL.
    QString url = baseUrl.trimmed();
    while (url.endsWith('/')) url.chop(1);
    addresses().with([&](QMap<Gateway, QString>& m) { m[g] = url; });
}

void resetGatewayAddresses() { addresses().set(defaultAddresses()); }

QString gatewaySettingKey(Gateway g) {
    switch (g) {
        case Gateway::Web2Sms: return QStringLiteral("MASKGW_WEB2SMS");
        case Gateway::Web2Sms2: return QStringLiteral("MASKGW_WEB2SMS2");
        case Gateway::Quorvane: return QStringLiteral("MASKGW_QUORVANE");
        case Gateway::Masking: return QStringLiteral("MASKGW_MASKING");
        case Gateway::Belitrox: return QStringLiteral("MASKGW_BELITROX");
        case Gateway::Fandurel: return QStringLiteral("MASKGW_FANDUREL");
        case Gateway::Haspendo: return QStringLiteral("MASKGW_HASPENDO");
    }
    return {};
}

// Decides which reply reader parses an answer. Tervolin, Belitrox, Fandurel and Haspendo have a
// balance URL but fall to None, so readBalanceReply leaves their answers unread.
Family replyFamily(const QString& label) {
    const QString l = label.trimmed();
    if (l == LABEL_WEB2SMS || l == LABEL_WEB2SMS2 || l == LABEL_QUORVANE) return Family::Web2Sms;
    if (l == LABEL_RUXALIND || l == LABEL_SKOMIRA) return Family::Masking;
    return Family::None;
}

QString providerCode(const QString& label) {
    const QString l = label.trimmed();
    if (l == LABEL_WEB2SMS || l == LABEL_WEB2SMS2 || l == LABEL_QUORVANE) return QStringLiteral("M5");
    if (l == LABEL_RUXALIND) return QStringLiteral("M1");
    if (l == LABEL_SKOMIRA) return QStringLiteral("M4");
    return {};
}

// Must list the same labels as sendUrl: sendJob relies on it to stop before an empty URL is
// requested. Quorvane has a provider code but no send form.
bool hasSendForm(const QString& label) {
    const QString l = label.trimmed();
    return l == LABEL_WEB2SMS || l == LABEL_WEB2SMS2 || l == LABEL_RUXALIND || l == LABEL_SKOMIRA;
}

}  // namespace tavo::mask

#include "vision/analysis/PermissionVocabulary.h"

namespace kelvora::PermissionVocabulary {

const std::vector<PermissionVocabularyRow>& rows() {
    static const std::vector<PermissionVocabularyRow> table{
        {"en", {"allow", "don't allow", "while using the app", "only this time", "would like to"},
         {"Allow", "While Using the App", "While Using This App", "Only This Time", "Allow While Using App", "Allow Once", "OK"},
         {"Don't Allow", "Don’t Allow", "Deny", "Don't allow", "Don’t allow"}},
        {"ru", {"разрешить", "при использовании", "только в этот раз", "запретить", "не разрешать"},
         {"Разрешить", "При использовании приложения", "Только в этот раз", "Разрешать при использовании приложения", "Разрешить один раз"},
         {"Запретить", "Не разрешать", "Отклонить"}},
        {"uk", {"дозволити", "під час використання", "лише цього разу", "не дозволяти", "заборонити"},
         {"Дозволити", "Під час використання додатка", "Лише цього разу", "Дозволяти під час використання", "Дозволити один раз"},
         {"Не дозволяти", "Заборонити", "Відхилити"}},
        {"es", {"permitir", "mientras la app", "solo esta vez", "no permitir", "quiere acceder"},
         {"Permitir", "Mientras la app está en uso", "Al usar la aplicación", "Solo esta vez", "Permitir al usar la app", "Permitir una vez"},
         {"No permitir", "Denegar", "Rechazar"}},
        {"it", {"consenti", "mentre usi l", "solo questa volta", "non consentire"},
         {"Consenti", "Mentre usi l'app", "Mentre usi l’app", "Solo questa volta", "Consenti una volta"},
         {"Non consentire", "Nega", "Rifiuta"}},
        {"pt", {"permitir", "durante o uso", "desta vez", "não permitir"},
         {"Permitir", "Durante o uso do app", "Somente desta vez", "Apenas desta vez", "Permitir uma vez"},
         {"Não permitir", "Negar", "Recusar"}},
        {"de", {"zulassen", "während der nutzung", "nur dieses mal", "nicht zulassen", "erlauben"},
         {"Zulassen", "Während der Nutzung der App", "Nur dieses Mal", "Erlauben", "Beim Verwenden der App erlauben", "Einmal erlauben"},
         {"Nicht zulassen", "Ablehnen", "Nicht erlauben"}},
        {"fr", {"autoriser", "lors de l", "cette fois", "ne pas autoriser"},
         {"Autoriser", "Lors de l'utilisation de l'application", "Lors de l’utilisation de l’application", "Uniquement cette fois-ci", "Autoriser une fois"},
         {"Ne pas autoriser", "Refuser"}},
        {"zh-Hans", {"允许", "仅在使用", "仅此一次", "不允许"},
         {"允许", "仅在使用该应用时允许", "仅此一次", "使用App时允许", "使用 App 时允许", "允许一次"},
         {"不允许", "拒绝", "禁止"}},
        {"zh-Hant", {"允許", "僅在使用", "僅限這一次", "不允許"},
         {"允許", "僅在使用這個應用程式時允許", "僅限這一次", "使用App時允許", "使用 App 時允許", "允許一次"},
         {"不允許", "拒絕"}},
        {"ja", {"許可", "使用時のみ", "今回のみ", "許可しない"},
         {"アプリの使用時のみ", "今回のみ", "Appの使用中は許可", "App の使用中は許可", "一度だけ許可", "許可"},
         {"許可しない"}},
        {"ko", {"허용", "사용 중에만", "이번만", "허용 안"},
         {"앱 사용 중에만 허용", "이번만 허용", "앱을 사용하는 동안 허용", "한 번만 허용", "허용"},
         {"허용 안함", "허용 안 함", "거부"}},    };
    return table;
}

} // namespace kelvora::PermissionVocabulary

/*
 * Turns a key, its modifiers and the register's state into one action, without running anything
 * itself. The tests go from the specific to the general, and the first match wins, so their order
 * is part of the result. The two functions at the end decide where a typed point becomes a comma.
 */
#include "products/AtalhosCadastro.h"

#include <QStringList>

DecisaoAtalho DecideAtalhoCadastro(int tecla, Qt::KeyboardModifiers mods, const EstadoAtalho& e) {
    // Drops other flags, such as the keypad one, which would make the exact comparisons below
    // fail.
    const Qt::KeyboardModifiers m = mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (tecla == Qt::Key_Delete && m == Qt::ControlModifier) return {AcaoAtalho::Encerra};
    if (tecla == Qt::Key_F1) return {AcaoAtalho::Ajuda};
    // Must follow Ctrl+Delete and F1, which it would otherwise swallow; Ctrl+Alt combinations end
    // here too.
    if (m & Qt::ControlModifier) return {AcaoAtalho::Engole};
    if (m == Qt::AltModifier) {
        switch (tecla) {
        case Qt::Key_V: return {AcaoAtalho::FocaPrecoVenda};
        case Qt::Key_D: return {e.calendario ? AcaoAtalho::Calendario : AcaoAtalho::Engole};
        case Qt::Key_E: return {e.excluir ? AcaoAtalho::Excluir : AcaoAtalho::Engole};
        case Qt::Key_F: return {e.painelFiltro ? AcaoAtalho::FiltraFechando : AcaoAtalho::AbreFiltro};
        case Qt::Key_L: return {e.painelFiltro ? AcaoAtalho::LimpaFiltro : AcaoAtalho::CancelaAtual};
        case Qt::Key_P:
            // With the filter panel open, the key acts on the filter and the print permission is
            // not consulted.
            if (e.painelFiltro) return {AcaoAtalho::FiltraImprime};
            return {e.imprimir ? AcaoAtalho::Imprime : AcaoAtalho::Engole};
        case Qt::Key_S:
            if (e.painelFiltro) return {AcaoAtalho::FiltraAberto};
            return {e.gravar ? AcaoAtalho::Gravar : AcaoAtalho::Engole};
        case Qt::Key_N: return {e.clonar ? AcaoAtalho::Clonar : AcaoAtalho::Engole};
        case Qt::Key_T: return {e.calculadora ? AcaoAtalho::Calculadora : AcaoAtalho::Engole};
        default: break;
        }
        // Alt+3 gives page 3; Alt+0 is outside the range and is swallowed.
        if (tecla >= Qt::Key_1 && tecla <= Qt::Key_9) return {AcaoAtalho::Pagina, tecla - Qt::Key_0};
        // Any other Alt key would reach the controls' mnemonics: swallowed.
        return {AcaoAtalho::Engole};
    }
    if (tecla == Qt::Key_Insert && m == Qt::NoModifier) return {e.incluir ? AcaoAtalho::Incluir : AcaoAtalho::Engole};
    // Alt together with Shift also arrives here, since the Alt table wants Alt alone.
    return {};
}

bool CaixaDecimal(const QString& nome) {
    static const QStringList caixas = {
        QStringLiteral("PrecoCompra"),  QStringLiteral("PrecoVenda"),    QStringLiteral("DbDolar"),
        QStringLiteral("PrecoRevenda"), QStringLiteral("IPI"),           QStringLiteral("DbPeso"),
        QStringLiteral("DbPesoLiquido"), QStringLiteral("PrecoCusto"),   QStringLiteral("PrecoPromocao"),
        QStringLiteral("CustoMedio"),   QStringLiteral("PrecoMinimo"),   QStringLiteral("PrecoPromocaoRevenda"),
        QStringLiteral("MargemLucro"),  QStringLiteral("ComissaoValor")};
    return caixas.contains(nome);
}

bool PontoViraVirgula(const QString& nome, const QString& colunaProduto, const QString& colunaCotacao, bool impostos) {
    // Box names must match exactly, while column names are compared without regard to case.
    return impostos || CaixaDecimal(nome) || colunaProduto.compare(QLatin1String("minimo"), Qt::CaseInsensitive) == 0 ||
           colunaCotacao.compare(QLatin1String("precovenda"), Qt::CaseInsensitive) == 0;
}

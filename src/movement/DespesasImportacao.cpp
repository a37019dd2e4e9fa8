/*
 * Edits the import charges of one `venda` row and supplies the captions for them. Abre loads the
 * row and Executar posts it through the dataset, whose before-save handler writes the row itself
 * and then aborts the dataset's post. The handler and Executar share gravou_: the abort carries no
 * result, so that flag is how the outcome gets back. The caption functions work without an open
 * row.
 */
#include "movement/DespesasImportacao.h"

#include "common/GravacaoPropria.h"
#include "core/Conversoes.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "platform/sys/Apresentador.h"
#include "platform/db/Conexao.h"

const std::vector<ColunaImportacao>& ColunasImportacao() {
    static const std::vector<ColunaImportacao> v{
        {u"imp_siscomex", u"% Siscomex", u"Lb_Siscomex"},
        {u"imp_seguro", u"% Seguro", u"Lb_Seguro"},
        {u"imp_li", u"% LI", u"Lb_Li"},
        {u"imp_armazenagem", u"% Armazenagem", u"Lb_Armazenagem"},
        {u"imp_tfc", u"% TFC", u"Lb_Tfc"},
        {u"imp_gru", u"% GRU", u"Lb_Gru"},
        {u"imp_juroscartacredito", u"% Jur carta créd", u"Lb_JurosCartaCredito"},
        {u"imp_diferfreteinternacional", u"% Dif frete inter", u"Lb_DiferFreteinternacional"},
        {u"imp_fininp", u"% FININP", u"Lb_Fininp"},
        {u"imp_transportelocal", u"% Transp local", u"Lb_TransporteLocal"},
        {u"imp_desembaracoaduaneiro", u"% Desenbaraço", u"Lb_DesembaracoAduaneiro"},
        {u"imp_ext05", u"% Extra 5", u"Lb_Ext05"},
        {u"imp_ext06", u"% Extra 6", u"Lb_Ext06"},
        {u"imp_ext07", u"% Extra 7", u"Lb_Ext07"},
        {u"imp_ext08", u"% Extra 8", u"Lb_Ext08"},
        {u"importacao", u"Importação", u""},
    };
    return v;
}

// Keys are lower-cased, so a rotuloSped such as "Lb_Siscomex" must be looked up as "lb_siscomex".
// A failed query and an empty table both give an empty hash.
QHash<QString, QString> RotulosConfigSped() {
    QHash<QString, QString> r;
    Conexao& rede = FormProceda->ZelvarRede;
    Consulta q(&rede);
    if (!AbreSql(q, rede, QStringLiteral("select * from configsped limit 0,1")) || !q.ativo() || q.vazio()) return r;
    for (int i = 0; i < q.quantidadeCampos(); ++i) r.insert(q.campo(i).nome().toLower(), q.campo(i).comoTexto().trimmed());
    return r;
}

DespesasImportacao::DespesasImportacao() : Venda(&FormProceda->ZelvarRede) {
    // The row is written here, and the dataset's own post dropped.
    Venda.eventos().antesGravar = [this](Consulta& v) {
        // The inner function answers with the recno when the write succeeded and with an empty
        // string when it failed; an empty final answer leaves gravou_ false.
        gravou_ = !GravaPorConta(v, [&v] {
                       const QString recno = v.campo(u"recno").comoTexto();
                       return GravaAlteracoes(v, QStringLiteral("venda"), recno) ? recno : QString();
                   }).isEmpty();
        AbortaSilenciosamente();
    };
}

bool DespesasImportacao::Abre(const QString& recno) {
    return AbreSql(Venda, FormProceda->ZelvarRede, QStringLiteral("select * from venda where  recno=") + Aspas(recno)) &&
           Venda.ativo() && !Venda.vazio();
}

QString DespesasImportacao::Titulo() const {
    if (!Venda.ativo() || Venda.vazio()) return QString();
    return QStringLiteral(" Despesas de Importação [") + Venda.campo(u"numero").comoTexto() + QStringLiteral(" - ") +
           Venda.campo(u"empresa").comoTexto() + u']';
}

bool DespesasImportacao::Executar() {
    // Nothing pending counts as success, so a caller can treat false as a real failure to write.
    if (!Venda.ativo() || Venda.estado() == EstadoConsulta::Navegacao) return true;
    // Cleared first, so that a post that ends before the handler sets the flag does not report the
    // result of an earlier save.
    gravou_ = false;
    try {
        static_cast<void>(Venda.grava());  // the save event writes and answers in gravou_
    } catch (const AbortoSilencioso&) {
    }
    // Reopened whether or not the write succeeded. Left in browse state, the next Executar would
    // return true at the first check without writing.
    if (Venda.ativo() && !Venda.vazio()) Venda.edita();
    return gravou_;
}

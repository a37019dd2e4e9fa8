/*
 * Carries out the separate commands of the product register: pictures, recount, label job, tax
 * captions and average cost. A captured picture goes to a file whose path is stored in the
 * product, while GravaImagemProduto and ImagemProduto write and read pictures held in a query's
 * column. The tax table of RotulosImpostoCadastro is the base from which LegendasImpostoCadastro
 * works out the renamed captions. The functions keep no state between calls apart from that
 * constant table.
 */
#include "products/ComandosCadastro.h"

#include "core/Conversoes.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Sql.h"
#include "movement/CustoMedio.h"
#include "movement/DespesasImportacao.h"
#include "movement/SaldosEstoque.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/MascaraNumerica.h"

#include "platform/db/Consulta.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

// With a blank folder, company "LOJA" and code "0042" give LOJA0042.bmp in the "foto" folder
// beside the program. The folder is trimmed, but company and code enter the name exactly as
// passed.
QString ArquivoFotoProduto(const QString& pastaFotos, const QString& empresa, const QString& codigo) {
    const QString nome = empresa + codigo + QStringLiteral(".bmp");
    if (!pastaFotos.trimmed().isEmpty()) return JuntaCaminho(pastaFotos.trimmed(), nome);
    return JuntaCaminho(PastaPrograma(), QStringLiteral("foto"), nome);
}

QString PastaFotosEstoque() { return ValorSql(QStringLiteral("select CaminhoFotoEstoque from configgeral limit 1")); }

bool CapturaFotoArquivo(const QImage& imagem, const QString& recno, const QString& empresa, const QString& codigo) {
    if (imagem.isNull() || recno.isEmpty()) return false;
    const QString arquivo = ArquivoFotoProduto(PastaFotosEstoque(), empresa, codigo);
    // Saving an image does not create folders, so the path is made first. Its result needs no
    // test: without the folder the save below fails and returns false.
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    if (!imagem.save(arquivo, "BMP")) return false;
    // The row is updated after the file is written, so a failed save leaves the product's previous
    // picture reference and stored photo in place.
    return ExecutaSql(QStringLiteral("update estoque set localfotoproduto=") + Aspas(arquivo) +
                          QStringLiteral(", fotoproduto=null where recno=") + Aspas(recno),
                      nullptr, false);
}

bool RecontaProdutoEmFoco(const QString& codigo, const QString& empresa, const std::function<void(const QString&)>& aviso) {
    if (ReplicacaoAtiva == QLatin1String("1")) {
        Mensagem(QStringLiteral("Este ponto está configurado para fazer replicação de dados no servidor e não pode fazer "
                                "contagem de estoque !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return false;
    }
    // The order is balance first, reservations second. The statement that follows has no where
    // clause: it refreshes `reservado` for each product with a row in `saldoreserva`, not just the
    // one in focus, and products without such a row keep their value.
    SaldoEstoque(codigo, empresa, true, true, aviso);
    // Logged by the executor; the reserved quantities are recounted again at the next recount.
    (void)ExecutaSqlSemReplicacao(QStringLiteral("update estoque inner join saldoreserva on estoque.codigo=saldoreserva.codigo and "
                                                 "estoque.empresa=saldoreserva.empresa set estoque.reservado=saldoreserva.qtde"),
                                  &FormProceda->ZelvarRede, false, true);
    // True says that the recount was not refused; the outcome of the two steps above is not part
    // of it.
    return true;
}

void LimpaTrabalhoEtiqueta() {
    // Logged by the executor; a missing table has no jobs to clear.
    (void)ExecutaSqlTmpLocal(QStringLiteral("delete from detalhe"), false, true);
}

const std::vector<RotuloImposto>& RotulosImpostoCadastro() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The entries point at string literals, which live as long.
    static const std::vector<RotuloImposto> v{
        {u"LbImp01", u"% ICMS", u"icms", u"RsImpIcms", nullptr},
        {u"LbImp02", u"% ISS", u"iss", u"RsImpIss", nullptr},
        {u"LbImp03", u"% PIS", u"pis", u"RsImpPis", nullptr},
        {u"LbImp04", u"% Cofins", u"cofins", u"RsImpCofins", nullptr},
        {u"LbImp05", u"% IPI", u"ipi", u"RsImpIpi", nullptr},
        {u"LbImp06", u"% IRPJ", u"irpj", u"RsImpIrpj", nullptr},
        {u"LbImp07", u"% Redução base", u"reducaobase", u"RsImpReducaoBase", nullptr},
        {u"LbImp08", u"Suframa", u"suframa", u"RsImpSuframa", u"Lb_Suframa"},
        {u"LbImp09", u"MVA", u"mva", u"RsImpMva", nullptr},
        {u"LbImp10", u"% Red Icms subst", u"reducaoicmssubstituicao", u"RsImpReducaoIcmsSubst", nullptr},
        {u"LbImp11", u"CSSL", u"cssl", u"RsImpCssl", u"Lb_Cssl"},
        {u"LbImp12", u"UEA", u"uea", u"RsImpuea", u"Lb_Uea"},
        {u"LbImp13", u"% FMPES", u"fmpes", u"RsImpFmpes", u"Lb_Fmpes"},
        {u"LbImp14", u"% Créd estímulo", u"creditoestimulo", u"RsImpCreditoEstimulo", u"Lb_CreditoEstimulo"},
        {u"LbImp15", u"% FTI", u"imp_fti", u"RsImpFti", u"Lb_Fti"},
        {u"LbImp27", u"% Extra 1", u"imp_ext01", u"RsImpExtra1", u"Lb_Ext01"},
        {u"LbImp28", u"% Extra 2", u"imp_ext02", u"RsImpExtra2", u"Lb_Ext02"},
        {u"LbImp29", u"% Extra3", u"imp_ext03", u"RsImpExtra3", u"Lb_Ext03"},
        {u"LbImp30", u"% Extra 4", u"imp_ext04", u"RsImpExtra4", u"Lb_Ext04"},
    };
    return v;
}

QHash<QString, QString> LegendasImpostoCadastro() {
    QHash<QString, QString> r;
    const QHash<QString, QString> sped = RotulosConfigSped();
    for (const RotuloImposto& i : RotulosImpostoCadastro()) {
        if (!i.sped) continue;
        // The captions are looked up under lower-case column names, so "Lb_Suframa" is searched as
        // "lb_suframa".
        const QString chave = QString::fromUtf16(i.sped).toLower();
        // Presence is tested, not content: a blank caption must get into the result, because it
        // means something else than a missing one.
        if (sped.contains(chave)) r.insert(QString::fromUtf16(i.rotulo), sped.value(chave));
    }
    return r;
}

double RecalculaCustoMedioProduto(const QString& empresa, const QString& codigo) {
    return RecalcularCustoMedio(empresa, codigo, nullptr, nullptr, false);
}

QString TextoResultadoCustoMedio(double custoMedio) {
    return UsuarioLogado + QStringLiteral(", resultado do cálculo [") + FormataValorMascara(custoMedio, QString()) +
           QStringLiteral("] !!!");
}

bool GravaImagemProduto(Consulta& imagens, const QString& coluna, const QImage& imagem) {
    if (!imagens.ativo() || imagens.vazio()) return false;
    // Editing starts just from the browsing state; a row already being edited or inserted keeps
    // its pending changes, and they are saved together with the picture.
    if (imagens.estado() == EstadoConsulta::Navegacao) imagens.edita();
    if (imagem.isNull()) {
        imagens.campo(coluna).defineNulo();
    } else {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The bitmap is built in memory before the field is touched. When that fails the edit is
        // cancelled, which also drops other changes pending on the row.
        if (!imagem.save(&buffer, "BMP")) {
            imagens.cancela();
            return false;
        }
        imagens.campo(coluna).defineBytes(bytes);
    }
    return imagens.grava();
}

QImage ImagemProduto(const Consulta& imagens, const QString& coluna) {
    if (!imagens.ativo() || imagens.vazio()) return QImage();
    // The query may lack the column; that gives a null image, the same as an empty field or bytes
    // that are not a picture.
    const Campo c = imagens.campoSeExiste(coluna);
    if (!c.valido() || c.isNull()) return QImage();
    return QImage::fromData(c.comoBytes());
}

bool DefineImagemFast(const QString& recno, int numero) {
    return ExecutaSql(QStringLiteral("update estoque set imfast=") + QString::number(numero) + QStringLiteral(" where recno=") +
                      Aspas(recno));
}

/*
 * Decides how a memo is printed and gathers the header data of a report, leaving the drawing to
 * the callers. The two memo functions depend on their arguments alone: one turns the printer kind
 * into a branch, the other turns lines into an ordered list of drawing steps. The header function
 * reads the empresa row through the network connection of FormProceda, fills the controls it is
 * given and refreshes the company fields of the shared Variaveis.
 */
#include "common/Impressao.h"

#include "core/Proceda.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "platform/db/Citacao.h"
#include "platform/db/Consulta.h"

// The tests run from exact names to looser searches and the first match returns. An empty tipo
// counts as contained in any string, so it leaves at the second test as Cartao.
RamoMemo RamoImpressaoMemo(const QString& tipo) {
    if (tipo == u"Laser ou Deskjet") return RamoMemo::Lucida;
    // The kind is looked for inside the word, so "cartao" and "credito" match.
    if (QStringLiteral("cartaocredito").contains(tipo)) return RamoMemo::Cartao;
    if (tipo == u"Procomp") return RamoMemo::Procomp;
    if (tipo == u"Elgin") return RamoMemo::Courier;
    // The search runs inside this joined list after upper-casing, so "epson tm-t20" matches, and
    // so does a fragment such as "MP4200TH".
    static const QString termicas = QStringLiteral(
        "TÉRMICA FAST,EPSON TM-T20,EPSON TM-T81,BEMATECH - MP4200TH,BEMATECH - MP4000TH,BEMATECH - MP2100TH,"
        "BEMATECH - MP2500TH,BEMATECH - MP20MI");
    if (!tipo.isEmpty() && termicas.contains(tipo.toUpper())) return RamoMemo::Courier;
    return RamoMemo::Bruta;
}

QVector<PassoMemo> LayoutMemoCourier(const QStringList& linhas, int tamanhoFonte) {
    QVector<PassoMemo> passos;
    int y = 0;
    auto texto = [&](const QString& t, int fonte) { passos.append({PassoMemo::Texto, t, 10, y, fonte, 0}); };
    for (const QString& linha : linhas) {
        const int marca = linha.indexOf(QStringLiteral("#$"));
        if (marca >= 0) {
            // "TOTAL#$14" prints "TOTAL" at size 14. Two characters that are no number give size
            // 0, and whatever follows them is not printed.
            const int fonte = linha.mid(marca + 2, 2).trimmed().toInt();
            const QString antes = linha.left(marca);
            texto(antes.left(20), fonte);
            y += 45;
            // The second row takes up to 22 characters, so a marked text places at most 42.
            if (antes.size() > 20) {
                texto(antes.mid(20, 22), fonte);
                y += 45;
            }
        } else {
            texto(linha, tamanhoFonte);
            y += 30;
        }
        // Tested after the line is placed: 80 plain lines bring y to exactly 2400 and stay on the
        // page, the 81st brings it to 2430 and closes it.
        if (y > 2400) {
            passos.append({PassoMemo::Regua, QString(), 2400, y, 0, 5});
            passos.append({PassoMemo::NovaPagina, QString(), 0, 0, 0, 0});
            y = 0;
        }
    }
    return passos;
}

CabecalhoRelatorio DadosEmpresaRelatorio(const QString& empresa, const ControlesCabecalho& c) {
    CabecalhoRelatorio cab;
    if (!FormProceda) return cab;
    TFormProceda& p = *FormProceda;
    // Captures cab by reference and copies what it holds at the time of the call, so it must run
    // after cab is filled.
    auto escreve = [&] {
        for (auto [rl, qr, valor] : {std::tuple{c.rlNome, c.qrNome, &cab.nome},
                                     std::tuple{c.rlMensagem, c.qrMensagem, &cab.mensagem},
                                     std::tuple{c.rlDados, c.qrDados, &cab.dados},
                                     std::tuple{c.rlCnpj, c.qrCnpj, &cab.cnpj}}) {
            if (rl) *rl = *valor;
            if (qr) *qr = *valor;
        }
    };

    Consulta logo(&p.ZelvarRede);
    if (!AbreTabela(logo, p.ZelvarRede, QStringLiteral("empresa"), QStringLiteral("logomarca"),
                    QStringList{QStringLiteral("Descricao")}, QStringList{empresa})) {
        // This way out leaves Variaveis and the image controls as they were.
        cab = CabecalhoRelatorio{p.NomeEmpresa, p.EnderecoEmpresa1, p.EnderecoEmpresa2, p.CnpjEmpresa};
        escreve();
        return cab;
    }
    Consulta q(&p.ZelvarRede);
    AbreSql(q, p.ZelvarRede,
            QStringLiteral("select cnpj,RazaoSocial,Endereco,Bairro,Numero,Telefone,Cep,InscricaoEstadual,Fantasia,"
                           "EmpresaNomeCompleto,VendaMensagem,VendaDados from empresa where descricao=") +
                CitaTextoSql(empresa));
    auto v = [&q](const char* campo) { return q.campoSeExiste(QString::fromLatin1(campo)).comoTexto(); };
    if (Variaveis) {
        TVariaveis& var = *Variaveis;
        var.EmpresaCnpj = v("cnpj");
        var.EmpresaRazaoSocial = v("RazaoSocial");
        var.EmpresaEndereco = v("Endereco");
        var.EmpresaBairro = v("Bairro");
        var.EmpresaNumero = v("Numero");
        var.EmpresaTelefone = v("Telefone");
        var.EmpresaCep = v("Cep");
        var.EmpresaInscricaoEstadual = v("InscricaoEstadual");
        var.EmpresaFantasia = v("Fantasia");
    }

    QImage imagem;
    const QByteArray blob = logo.campoSeExiste(u"logomarca").comoBytes();
    if (!blob.isEmpty()) imagem.loadFromData(blob);
    // Covers both an empty blob and bytes that QImage cannot decode.
    if (imagem.isNull() && Variaveis) imagem = Variaveis->LogoEmpresa;
    if (c.rlImagem || c.qrImagem || c.figura2) {
        for (QImage* destino : {c.rlImagem, c.qrImagem, c.figura1, c.figura2})
            if (destino) *destino = imagem;
    } else if (Variaveis) {
        // Reached when figura1 is the only picture given, or none is; only then is the shared
        // EmpresaLogomarca replaced.
        Variaveis->EmpresaLogomarca = imagem;
        if (c.figura1) *c.figura1 = imagem;
    }

    // The full name wins, then RazaoSocial with its address. With both blank the logged company's
    // texts serve, but the CNPJ still comes from the row read.
    if (!v("EmpresaNomeCompleto").trimmed().isEmpty())
        cab = CabecalhoRelatorio{v("EmpresaNomeCompleto"), v("VendaMensagem"), v("VendaDados"), v("cnpj")};
    else if (!v("RazaoSocial").isEmpty())
        cab = CabecalhoRelatorio{v("RazaoSocial"), v("Endereco"),
               v("Bairro") + QStringLiteral(" Cep:") + v("Cep") + QStringLiteral(" Tel.:") + v("Telefone"), v("cnpj")};
    else
        cab = CabecalhoRelatorio{p.NomeEmpresa, p.EnderecoEmpresa1, p.EnderecoEmpresa2, v("cnpj")};
    escreve();
    return cab;
}

/*
 * Turns the text of a request into a recorded lesson: the code is cut out from between brackets,
 * the title is cleaned of "&", and the code plus a kind gives the path of the file on disk. The
 * catalogue's hints carry codes in the same bracketed form. For a lesson that is not there, one
 * function words the message and another asks the update site for the ".wmv", going through its
 * checks in order and leaving the transfer itself to a hook. Apart from the lessons,
 * DefineIpServidor picks a server address by mode and shares it through FormProceda->IpRemoto.
 */
#include "sectors/filme/Curso.h"

#include "core/Arquivos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/Servicos.h"
#include "core/Variaveis.h"

#include <QFile>

namespace {

// The topics whose place in the recording is not known start at its beginning.
const std::vector<ItemCurso> Catalogo{
    {0, "Apresentação", ""},
    {0, "Sistemas Específicos", ""},
    {0, "Funções Gerais", ""},
    {0, "Assistente", ""},
    {0, "Organizador", ""},
    {0, "Tabelas Gerais", ""},
    {1, "Tudo", "[ TAB01 ] (00:00:00)"},
    {1, "Fornecedor", "[ TAB01 ] (00:06:20)"},
    {1, "Vendedor / Funcionário", "[ TAB01 ] (00:00:00)"},
    {1, "Forma de Pagmento", "[ TAB01 ] (00:00:00)"},
    {1, "Empresa", "[ TAB01 ] (00:00:00)"},
    {1, "Dolar", "[ TAB01 ] (00:00:00)"},
    {1, "Estados", "[ TAB01 ] (00:00:00)"},
    {0, "Financeiro", ""},
    {0, "Estoque", ""},
    {1, "Cadastro de Produtos", ""},
    {2, "Filtrando", "[ EST01 ] (00:00:00)"},
    {2, "Cálculo de Preço", "[ EST01 ] (00:00:00)"},
    {2, "Código de Barras", "[ EST01 ] (00:00:00)"},
    {2, "Número de Série", "[ EST01 ] (00:19:54)"},
    {1, "Tabelas do Estoque", ""},
    {2, "Contagem de Estoque", "[ EST02 ] (00:00:00)"},
    {2, "Ajuste de Estoque", "[ EST02 ] (00:00:00)"},
    {2, "Grupo", "[ EST02 ] (00:00:00)"},
    {2, "Sub Grupo", "[ EST02 ] (00:00:00)"},
    {2, "Kit", "[ EST02 ] (00:00:00)"},
    {2, "Unidade", "[ EST02 ] (00:00:00)"},
    {2, "Natureza da Operação", "[ EST02 ] (00:00:00)"},
    {2, "Tributos", "[ EST02 ] (00:00:00)"},
    {1, "Movimentos", ""},
    {2, "Geral", "[ EST03 ] (00:00:00)"},
    {2, "Venda", "[ EST03 ] (00:00:00)"},
    {2, "Compra", "[ EST03 ] (00:00:00)"},
    {2, "Ordem de Serviço (OS) ", "[ EST03 ] (00:00:00)"},
    {2, "Orçamento", "[ EST03 ] (00:00:00)"},
    {0, "Utilitários", ""},
    {1, "Navegador Internet", "[ GRINTERNET ] (00:00:00)"},
    {0, "System", ""},
    {0, "Relatórios", ""},
    {0, "Gráficos", ""},
    {0, "Caixa", ""},
    {1, "Empresa", "[ btmenuempresa ] (00:00:00)"},
    {1, "Funcionários", "[ btmenufuncionarios ] (00:00:00)"},
    {1, "Fornecedor", "[ btmenufornecedor ] (00:00:00)"},
    {1, "Cliente", "[ btmenucliente ] (00:00:00)"},
    {1, "Forma de Pagamento", "[ btmenuformapagamento ] (00:00:00)"},
    {1, "Grupo", "[ btmenugrupo ] (00:00:00)"},
    {1, "Sub Grupo", "[ btmenusubgrupo ] (00:00:00)"},
    {1, "Grupo x Sub Grupo", "[ btmenugrupoxsubgrupo ] (00:00:00)"},
    {1, "Unidade", "[ btmenuunidade ] (00:00:00)"},
    {1, "Tributo", "[ btmenutributo ] (00:00:00)"},
    {1, "Natureza", "[ btmenunatureza ] (00:00:00)"},
    {1, "Estoque", "[ btmenuestoque ] (00:00:00)"},
    {1, "Compras", "[ btmenucompras ] (00:00:00)"},
    {1, "Venda", "[ btmenuvenda ] (00:00:00)"},
    {1, "Venda no Caixa", "[ btmenuvenda_no_caixa ] (00:00:00)"},
    {1, "Troca no Caixa", "[ btmenutroca_no_caixa ] (00:00:00)"},
    {1, "Lançamento no Balcão", "[ btmenulancamento_no_balcao ] (00:00:00)"},
    {1, "Capturando Orçamento", "[ btmenucapturando_orcamento ] (00:00:00)"},
    {1, "Retirada do Caixa", "[ BtCaixaRetirada ] (00:00:00)"},
};

}  // namespace

// The order of the flat list carries the tree: an item belongs under the nearest earlier one with
// a smaller nivel, so "Filtrando" (2) lies under "Cadastro de Produtos" (1), itself under
// "Estoque" (0). Moving an item can change its parent.
const std::vector<ItemCurso>& CatalogoCurso() { return Catalogo; }

QString CodigoLicao(const QString& pedido) {
    const int abre = pedido.indexOf(u'[');
    if (abre < 0) return {};
    // Looks at no more than the 20 characters after the "[". For "[ EST01 ] (00:19:54)" they trim
    // to "EST01 ] (00:19:54)", the "]" is found at 6, and the second trim turns "EST01 " into
    // "EST01".
    const QString resto = pedido.mid(abre + 1, 20).trimmed();
    const int fecha = resto.indexOf(u']');
    // Without a "]" in that stretch, the whole stretch is taken as the code.
    return (fecha < 0 ? resto : resto.left(fecha)).trimmed();
}

// remove() changes the string it is called on, hence the copy of pedido; a doubled "&" goes too.
QString TituloLicao(const QString& pedido) { return QString(pedido).remove(u'&'); }

// The case of tipo counts: anything but exactly "wmv", even "WMV" or an empty text, gives the
// ".avi" path.
QString ArquivoLicao(const QString& codigo, const QString& tipo) {
    return tipo == u"wmv" ? CaminhoPrograma(QStringLiteral("\\curso\\wmv\\") + codigo + QStringLiteral(".wmv"))
                          : CaminhoPrograma(QStringLiteral("\\curso\\") + codigo + QStringLiteral(".avi"));
}

// The path comes from ArquivoLicao, so the message follows any change to the folder layout.
QString MensagemLicaoAusente(const QString& usuario, const QString& codigo, const QString& tipo) {
    return usuario + (tipo == u"wmv" ? QStringLiteral(" Arquivo de video ") : QStringLiteral(" Arquivo de Som ")) +
           ArquivoLicao(codigo, tipo) + QStringLiteral(" não encontrado !!! Tecle (Enter).");
}

void BaixarCursoWmv(const QString& codigo) {
    const QString licao = codigo.toLower();
    if (!InternetAtiva(true)) {
        Mensagem(UsuarioLogado + QStringLiteral(" curso [") + licao +
                     QStringLiteral("] áudio visual não disponível no seu HD local se você estiver conectado a internet posso fazer "
                                    "o download deste curso se estiver disponível na página da Zelvar, se conecte a internet e "
                                    "volte a tentar ouvir o curso !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("OK"));
        return;
    }
    const QString remoto = QStringLiteral("/public/curso/wmv/") + licao + QStringLiteral(".wmv");
    // An unset hook counts as a lesson that is not on the site, and the test before the call keeps
    // an empty hook from being called.
    if (!(ExisteArquivoInternetGancho && ExisteArquivoInternetGancho(remoto, true))) {
        Mensagem(UsuarioLogado + QStringLiteral(" o curso áudio-visual [") + licao +
                     QStringLiteral("] não está disponível no site da Zelvar !!!"),
                 QStringLiteral("Atenção"), QStringLiteral("ERRO"));
        return;
    }
    // Here an unset hook counts as no transfer under way, and the download goes on.
    if (TransferirAbertoGancho && TransferirAbertoGancho()) {
        Mensagem(UsuarioLogado + QStringLiteral(" existe um download em andamento aguarde conclusão !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"));
        return;
    }
    if (InternetReceberGancho)
        InternetReceberGancho(CaminhoPrograma(QStringLiteral("\\curso\\wmv\\")), remoto, QStringLiteral("/public/curso/wmv"),
                              licao + QStringLiteral(".wmv"));
}

QString DefineIpServidor(const QString& modo) {
    const QString arquivo = QStringLiteral("fixoipx.txt");
    const QString local = CaminhoPrograma(u'\\' + arquivo);
    QFile::remove(local);
    QString ip;
    if (modo == u"3") {
        ip = IpFabricanteRede;
    } else if (modo == u"1") {
        ip = IpFabricantePublico;
    } else if (modo == u"2") {
        if (BaixaArquivo(CaminhoPrograma(QStringLiteral("\\")), QStringLiteral("/public/") + arquivo, arquivo,
                         QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"))) {
            QFile f(local);
            if (f.open(QIODevice::ReadOnly)) ip = QString::fromUtf8(f.readLine()).trimmed();
        }
        // f was closed at the end of its block, which Windows needs before the file can be
        // deleted.
        QFile::remove(local);
        // Covers three ways of ending without an address: a failed download, a file that does not
        // open and a blank first line.
        if (ip.isEmpty()) ip = HostFabricante;
    } else {
        // Returns before the assignment below, so an unknown mode just reads the address in force,
        // or gives an empty text when there is no FormProceda.
        return FormProceda ? FormProceda->IpRemoto : QString();
    }
    if (FormProceda) FormProceda->IpRemoto = ip;
    return ip;
}

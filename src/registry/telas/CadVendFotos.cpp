// The staff register's pictures and signature.

#include "registry/telas/CadVend.h"
#include "registry/telas/CadVendApoio.h"

#include "common/PesquisaF3.h"
#include "common/VerificacoesNegocio.h"
#include "common/telas/AcessoRegistro.h"
#include "common/telas/ArvoreOpcoes.h"
#include "common/telas/Calendario.h"
#include "common/telas/ImpressaoRelatorio.h"
#include "common/telas/PecasCadastro.h"
#include "common/telas/QxFoto.h"
#include "core/Conversoes.h"
#include "core/Dinheiro.h"
#include "core/Direitos.h"
#include "core/Globais.h"
#include "core/Mensagem.h"
#include "core/Proceda.h"
#include "core/RegistroLog.h"
#include "core/RotinasTexto.h"
#include "core/Sql.h"
#include "core/Variaveis.h"
#include "formularios/RegistroFormularios.h"
#include "platform/db/ModeloConsulta.h"
#include "platform/sys/Apresentador.h"
#include "platform/sys/Caminhos.h"
#include "platform/sys/CoresPadrao.h"
#include "platform/ui/CabecalhoColorido.h"
#include "platform/ui/ControlesDados.h"
#include "platform/ui/Formularios.h"
#include "platform/ui/ImageGen.h"
#include "printing/DadosRelatorio.h"
#include "printing/telas/Executores.h"
#include "printing/telas/Genericos.h"
#include "registry/DireitosUsuario.h"
#include "registry/Vendedores.h"
#include "schema/Catalogos.h"
#include "schema/CarregaConfiguracao.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QLabel>

using namespace cadastro_vendedor;
// Lets the user replace, paste or clear the pictures of the current staff row, and capture or
// clear its signature. ImFotoAlterar comes first for the pictures: it settles an open edit, keeps
// the clicked widget in AlvoFoto and opens the popup. The picture handlers then turn AlvoFoto into
// a column of Fotos through ColunaDoAlvo, post that dataset and redraw. The signature lives in
// Vendedor itself, so its handlers end in the register's own save or cancel steps.
void TCadastroVendedor::ImFotoAlterar(QWidget* alvo) {
    if (!Vendedor.ativo() || Vendedor.vazio()) {
        Mensagem(UsuarioLogado + QStringLiteral(", arquivo vazio. Verifique !!!"), QStringLiteral("Atenção"),
                 QStringLiteral("OK"), 0, CorRecusa);
        DbgVendedor->setFocus();
        throw AbortoSilencioso();
    }
    if (Vendedor.estado() != EstadoConsulta::Navegacao) {
        // An abort from the save stops the popup only while the row is still in edit or insert;
        // once the dataset is back to browsing, the popup opens all the same.
        try {
            AntesGravar();
        } catch (const AbortoSilencioso&) {
            if (Vendedor.estado() != EstadoConsulta::Navegacao) throw;
        }
    }
    // A sender may name another widget in its "alvo" property, and that one becomes the target. A
    // name that findChild does not find leaves AlvoFoto null, which ColunaDoAlvo answers with an
    // empty column.
    const QString nome = alvo->property("alvo").toString();
    AlvoFoto = nome.isEmpty() ? alvo : findChild<QWidget*>(nome);
    FotoBotaoDireito->popup(QCursor::pos());
}

namespace {
// An empty campo means the target holds no picture, and callers return on it.
struct ColunaFoto {
    QString campo;
    int lado = 0;
};
// The widget's object name decides: Im48 gives foto48x48 with side 48.
ColunaFoto ColunaDoAlvo(const QWidget* alvo) {
    if (!alvo) return {};
    const QString n = alvo->objectName();
    if (n == u"Im100") return {QStringLiteral("foto"), 100};
    if (n == u"Im48") return {QStringLiteral("foto48x48"), 48};
    if (n == u"Im32") return {QStringLiteral("foto32x32"), 32};
    if (n == u"Im22") return {QStringLiteral("foto22x22"), 22};
    return {};
}
}  // namespace

void TCadastroVendedor::Comofunciona1Click() {
    const ColunaFoto c = ColunaDoAlvo(AlvoFoto);
    if (c.campo.isEmpty() || !Fotos.ativo() || Fotos.vazio()) return;
    TFrmQxFoto picker(this);
    Fotos.edita();
    if (picker.SalvarFotoBanco(this, windowState(), &Fotos, c.campo, qobject_cast<QLabel*>(AlvoFoto), c.lado, c.lado,
                               QString(), false)) {
        // The picker may return with the row still in edit. It is posted here, and a failed post
        // is cancelled so that Fotos goes back to browsing.
        if (Fotos.estado() != EstadoConsulta::Navegacao && !Fotos.grava()) Fotos.cancela();
    } else if (Fotos.estado() != EstadoConsulta::Navegacao) {
        Fotos.cancela();
    }
    mostraFotos();
}

void TCadastroVendedor::AdicionarImagemClick() {
    const ColunaFoto c = ColunaDoAlvo(AlvoFoto);
    if (c.campo.isEmpty() || !Fotos.ativo() || Fotos.vazio()) return;
    const QImage imagem = QApplication::clipboard()->image();
    if (imagem.isNull()) return;
    // Checked and stored as a picked file would be: through the picker.
    const QString arquivo = JuntaCaminho(QDir::tempPath(), QStringLiteral("zelvar-foto-%1.bmp").arg(QCoreApplication::applicationPid()));
    // The process id in the name keeps two running copies of the program from overwriting each
    // other's picture. A failed save returns before Fotos enters edit.
    if (!imagem.save(arquivo, "BMP")) return;
    TFrmQxFoto picker(this);
    Fotos.edita();
    if (picker.SalvarFotoBanco(this, windowState(), &Fotos, c.campo, qobject_cast<QLabel*>(AlvoFoto), c.lado, c.lado, arquivo,
                               false)) {
        if (Fotos.estado() != EstadoConsulta::Navegacao && !Fotos.grava()) Fotos.cancela();
    } else if (Fotos.estado() != EstadoConsulta::Navegacao) {
        Fotos.cancela();
    }
    QFile::remove(arquivo);
    mostraFotos();
}

void TCadastroVendedor::LimparImagemClick() {
    const ColunaFoto c = ColunaDoAlvo(AlvoFoto);
    if (c.campo.isEmpty() || !Fotos.ativo() || Fotos.vazio()) return;
    Fotos.edita();
    // Only the chosen size is cleared: for Im48, foto48x48 becomes null and the other three
    // columns keep their pictures.
    Fotos.campo(c.campo).defineNulo();
    if (!Fotos.grava()) Fotos.cancela();
    mostraFotos();
}

void TCadastroVendedor::CapturarAssinaturaClick() {
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    // AntesEditar throws when the right is missing or the user answers no, so the picker does not
    // open then.
    if (Vendedor.estado() == EstadoConsulta::Navegacao) AntesEditar();
    // The signature is picked like a photo: checked by its content and
    // written into its column alone; the row is then read again.
    TFrmQxFoto picker(this);
    // Taken before the picker runs, because Gravado reads the list again and needs the recno to
    // return to this row.
    const qint64 recno = recnoAtual();
    if (picker.SalvarFotoBanco(this, windowState(), &Vendedor, QStringLiteral("assinatura"), ImAssinatura, 0, 0, QString(),
                               false))
        Gravado(recno);
    else
        CancelarClick();
}

void TCadastroVendedor::LimparAssinaturaClick() {
    if (!Vendedor.ativo() || Vendedor.vazio()) return;
    // AlterarClick also remembers the current name, which AntesGravar later hands to the save.
    if (Vendedor.estado() == EstadoConsulta::Navegacao) AlterarClick();
    Vendedor.campo(u"assinatura").defineNulo();
    AntesGravar();
}

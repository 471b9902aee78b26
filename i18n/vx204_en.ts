<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>ConnPage</name>
    <message>
        <source>Conectar</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Num/Asc-II</source>
        <translation>Num/ASCII</translation>
    </message>
    <message>
        <source>Hexa/Dec</source>
        <translation>Hex/Dec</translation>
    </message>
    <message>
        <source>16 bits Adresses</source>
        <translation>16-bit addresses</translation>
    </message>
    <message>
        <source>Idioma</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>&amp;Terminal</source>
        <translation>&amp;Terminal</translation>
    </message>
    <message>
        <source>Desconectar</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Failed to store settings</source>
        <translation>Failed to store settings</translation>
    </message>
    <message>
        <source>A tradução para o inglês não pôde ser carregada</source>
        <translation>The English translation could not be loaded</translation>
    </message>
</context>
<context>
    <name>LinkChart</name>
    <message>
        <source>Ruído mín–máx</source>
        <translation>Noise min–max</translation>
    </message>
    <message>
        <source>Margem sobre o ruído</source>
        <translation>Margin over noise</translation>
    </message>
    <message>
        <source>Sinal ida</source>
        <translation>Signal there</translation>
    </message>
    <message>
        <source>Sinal volta</source>
        <translation>Signal back</translation>
    </message>
    <message>
        <source>Ruído</source>
        <translation>Noise</translation>
    </message>
    <message>
        <source>Perdidos</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>O teste inteiro</source>
        <translation>The whole test</translation>
    </message>
    <message>
        <source>Ao vivo</source>
        <translation>Live</translation>
    </message>
    <message>
        <source>Segue os últimos minutos</source>
        <translation>Follows the last minutes</translation>
    </message>
    <message>
        <source>dd/MM HH:mm</source>
        <comment>time axis over days</comment>
        <translation>MM-dd HH:mm</translation>
    </message>
</context>
<context>
    <name>LinkQualityWindow</name>
    <message>
        <source>Qualidade do enlace</source>
        <translation>Link quality</translation>
    </message>
    <message>
        <source>Teste de enlace</source>
        <translation>Link test</translation>
    </message>
    <message>
        <source>Malha</source>
        <translation>Mesh</translation>
    </message>
</context>
<context>
    <name>LinkStatusLines</name>
    <message>
        <source>Conectado ao IP %1 PORTA %2</source>
        <translation>Connected to IP %1 PORT %2</translation>
    </message>
    <message>
        <source>Erro TCP/IP</source>
        <translation>TCP/IP error</translation>
    </message>
    <message>
        <source>TCP/IP Desconectado</source>
        <translation>TCP/IP disconnected</translation>
    </message>
</context>
<context>
    <name>LinkTestTab</name>
    <message>
        <source>Rádio repetidor (vazio: direto)</source>
        <translation>Relay radio (empty: direct)</translation>
    </message>
    <message>
        <source>RSSI REMOTO</source>
        <translation>REMOTE RSSI</translation>
    </message>
    <message>
        <source>RUÍDO</source>
        <translation>NOISE</translation>
    </message>
    <message>
        <source>Medir ruído</source>
        <translation>Measure noise</translation>
    </message>
    <message>
        <source>Mostrar no terminal</source>
        <translation>Show in terminal</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Marcar</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Marca este instante no gráfico e no CSV</source>
        <translation>Marks this moment on the chart and in the CSV</translation>
    </message>
    <message>
        <source>Exportar CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>Destino</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Via</source>
        <translation>Via</translation>
    </message>
    <message>
        <source>Teste</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>Intervalo</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>Quantidade</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Concluído</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Interrompido</source>
        <translation>Interrupted</translation>
    </message>
    <message>
        <source>0 (até parar)</source>
        <translation>0 (until stopped)</translation>
    </message>
    <message>
        <source>Pede o ruído ao rádio a cada %1 medidas, para mostrar a margem</source>
        <translation>Asks the radio for its noise every %1 samples, to show the margin</translation>
    </message>
    <message>
        <source>mín</source>
        <translation>min</translation>
    </message>
    <message>
        <source>méd</source>
        <translation>mean</translation>
    </message>
    <message>
        <source>máx</source>
        <translation>max</translation>
    </message>
    <message>
        <source>desvio</source>
        <translation>std dev</translation>
    </message>
    <message>
        <source>Enviados</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>Respondidos</source>
        <translation>Answered</translation>
    </message>
    <message>
        <source>Perda (%)</source>
        <translation>Loss (%)</translation>
    </message>
    <message>
        <source>Retentativas ida/volta</source>
        <translation>Retries there/back</translation>
    </message>
    <message>
        <source>Sinal ida (dBm)</source>
        <translation>Signal there (dBm)</translation>
    </message>
    <message>
        <source>Sinal volta (dBm)</source>
        <translation>Signal back (dBm)</translation>
    </message>
    <message>
        <source>Ruído (dBm)</source>
        <translation>Noise (dBm)</translation>
    </message>
    <message>
        <source>Resposta (ms)</source>
        <translation>Response (ms)</translation>
    </message>
    <message>
        <source>Ida e volta, rádio (ms)</source>
        <translation>Round trip, radio (ms)</translation>
    </message>
    <message>
        <source>Pare a varredura da malha antes de iniciar o teste</source>
        <translation>Stop the mesh scan before starting the test</translation>
    </message>
    <message>
        <source>Nenhuma conexão aberta: conecte a porta serial ou um gateway (página CONN).</source>
        <translation>No connection open: connect the serial port or a gateway (CONN page).</translation>
    </message>
    <message>
        <source>Medindo…</source>
        <translation>Measuring…</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Não foi possível gravar %1: %2</source>
        <translation>Could not write %1: %2</translation>
    </message>
    <message>
        <source>Exportar CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>enlace.csv</source>
        <translation>link.csv</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>MeshMap</name>
    <message>
        <source>dd/MM/yyyy HH:mm:ss</source>
        <comment>when a level was measured</comment>
        <translation>yyyy-MM-dd HH:mm:ss</translation>
    </message>
    <message>
        <source>Rádio %1
respondeu em %2</source>
        <translation>Radio %1
answered at %2</translation>
    </message>
    <message>
        <source>Rádio %1
sem resposta</source>
        <translation>Radio %1
no answer</translation>
    </message>
    <message>
        <source>Rádio %1
não consultado (ouvido por outros)</source>
        <translation>Radio %1
not asked (heard by others)</translation>
    </message>
    <message>
        <source>
ida (%1 ouve %2): %3, medido em %4</source>
        <translation>
there (%1 hears %2): %3, measured at %4</translation>
    </message>
    <message>
        <source>
volta (%1 ouve %2): %3, medido em %4</source>
        <translation>
back (%1 hears %2): %3, measured at %4</translation>
    </message>
    <message>
        <source>
volta: %1 não ouve %2</source>
        <translation>
back: %1 does not hear %2</translation>
    </message>
    <message>
        <source>
volta: desconhecida (%1 %2)</source>
        <translation>
back: unknown (%1 %2)</translation>
    </message>
    <message>
        <source>sem resposta</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>não consultado</source>
        <translation>not asked</translation>
    </message>
    <message>
        <source>
não ouvido nas últimas %1 pesquisa(s)</source>
        <translation>
not heard in the last %1 survey(s)</translation>
    </message>
    <message>
        <source>Nível (dBm)</source>
        <translation>Level (dBm)</translation>
    </message>
    <message>
        <source>%1 a %2</source>
        <translation>%1 to %2</translation>
    </message>
    <message>
        <source>sem nível</source>
        <translation>no level</translation>
    </message>
    <message>
        <source>ida e volta</source>
        <translation>two-way</translation>
    </message>
    <message>
        <source>só ida</source>
        <translation>one-way</translation>
    </message>
    <message>
        <source>volta desconhecida</source>
        <translation>way back unknown</translation>
    </message>
</context>
<context>
    <name>MeshTab</name>
    <message>
        <source>Informe os rádios a varrer (por exemplo 0-20).</source>
        <translation>Enter the radios to scan (for example 0-20).</translation>
    </message>
    <message>
        <source>&quot;%1&quot; não é um endereço nem uma faixa A-B.</source>
        <translation>&quot;%1&quot; is neither an address nor a range A-B.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; está fora da faixa 0..%2.</source>
        <translation>&quot;%1&quot; is outside the range 0..%2.</translation>
    </message>
    <message>
        <source>A faixa &quot;%1&quot; está invertida.</source>
        <translation>The range &quot;%1&quot; is backwards.</translation>
    </message>
    <message>
        <source>O rádio %1 aparece duas vezes.</source>
        <translation>Radio %1 appears twice.</translation>
    </message>
    <message>
        <source>O rádio %1 não informou saltos.</source>
        <translation>Radio %1 reported no hops.</translation>
    </message>
    <message>
        <source>Rota até %1: %2</source>
        <translation>Route to %1: %2</translation>
    </message>
    <message>
        <source>%1 de %2 rádios responderam, %3 enlaces.</source>
        <translation>%1 of %2 radios answered, %3 links.</translation>
    </message>
    <message>
        <source> Sem resposta: %1.</source>
        <translation> No answer: %1.</translation>
    </message>
    <message>
        <source>Endereços e faixas, por exemplo 0-20,31</source>
        <translation>Addresses and ranges, for example 0-20,31</translation>
    </message>
    <message>
        <source>Varrer</source>
        <translation>Scan</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Rota</source>
        <translation>Route</translation>
    </message>
    <message>
        <source>Pede ao rádio selecionado a sua rota (210)</source>
        <translation>Asks the selected radio for its route (210)</translation>
    </message>
    <message>
        <source>Exportar…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Grava o mapa em DOT e em PNG</source>
        <translation>Writes the map as DOT and PNG</translation>
    </message>
    <message>
        <source>Rádios</source>
        <translation>Radios</translation>
    </message>
    <message>
        <source>Perguntando ao rádio %1 (%2 de %3)…</source>
        <translation>Asking radio %1 (%2 of %3)…</translation>
    </message>
    <message>
        <source>O rádio %1 não respondeu à rota.</source>
        <translation>Radio %1 did not answer the route request.</translation>
    </message>
    <message>
        <source>Interrompido.</source>
        <translation>Interrupted.</translation>
    </message>
    <message>
        <source>Nenhuma conexão aberta: conecte a porta serial ou um gateway (página CONN).</source>
        <translation>No connection open: connect the serial port or a gateway (CONN page).</translation>
    </message>
    <message>
        <source>Varredura interrompida.</source>
        <translation>Scan interrupted.</translation>
    </message>
    <message>
        <source>Selecione um rádio no mapa (clique nele) para pedir a sua rota.</source>
        <translation>Select a radio on the map (click it) to ask for its route.</translation>
    </message>
    <message>
        <source>Pedindo a rota ao rádio %1…</source>
        <translation>Asking radio %1 for its route…</translation>
    </message>
    <message>
        <source>Pare o teste de enlace antes de varrer a malha</source>
        <translation>Stop the link test before scanning the mesh</translation>
    </message>
    <message>
        <source>Não foi possível gravar %1: %2</source>
        <translation>Could not write %1: %2</translation>
    </message>
    <message>
        <source>Não foi possível gravar %1.</source>
        <translation>Could not write %1.</translation>
    </message>
    <message>
        <source>Exportar mapa (DOT e PNG)</source>
        <translation>Export map (DOT and PNG)</translation>
    </message>
    <message>
        <source>malha</source>
        <translation>mesh</translation>
    </message>
    <message>
        <source>DOT e PNG (*.dot *.png);;All (*)</source>
        <translation>DOT and PNG (*.dot *.png);;All (*)</translation>
    </message>
</context>
<context>
    <name>ProductionStation</name>
    <message>
        <source>Estação de produção</source>
        <translation>Production station</translation>
    </message>
    <message>
        <source>Receita...</source>
        <translation>Recipe...</translation>
    </message>
    <message>
        <source>Receita</source>
        <translation>Recipe</translation>
    </message>
    <message>
        <source>Portas (pasta)</source>
        <translation>Ports (folder)</translation>
    </message>
    <message>
        <source>Registro</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Unidades ao mesmo tempo</source>
        <translation>Units at a time</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Receita da estação</source>
        <translation>Station recipe</translation>
    </message>
    <message>
        <source>Receita (*.json);;All (*)</source>
        <translation>Recipe (*.json);;All (*)</translation>
    </message>
    <message>
        <source>%1 aprovadas, %2 reprovadas, %3 já aprovadas</source>
        <translation>%1 passed, %2 failed, %3 already passed</translation>
    </message>
</context>
<context>
    <name>StationTiles</name>
    <message>
        <source>identificando</source>
        <translation>identifying</translation>
    </message>
    <message>
        <source>APROVADO</source>
        <translation>PASSED</translation>
    </message>
    <message>
        <source>REPROVADO: %1</source>
        <translation>FAILED: %1</translation>
    </message>
    <message>
        <source>REPROVADO em %1: %2</source>
        <translation>FAILED at %1: %2</translation>
    </message>
    <message>
        <source>já aprovado</source>
        <translation>already passed</translation>
    </message>
</context>
<context>
    <name>TestPage</name>
    <message>
        <source>RUÍDO</source>
        <translation>NOISE</translation>
    </message>
    <message>
        <source>RUÍDO LOCAL</source>
        <translation>LOCAL NOISE</translation>
    </message>
    <message>
        <source>RSSI REMOTO (Produção)</source>
        <translation>REMOTE RSSI (Production)</translation>
    </message>
    <message>
        <source>ESPECTRO</source>
        <translation>SPECTRUM</translation>
    </message>
    <message>
        <source>Teste Gerador (PRODUÇÃO)</source>
        <translation>Generator Test (PRODUCTION)</translation>
    </message>
    <message>
        <source>Temperatura</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Limpa Tabela Repeticao(190)</source>
        <translation>Clear Repeater Table(190)</translation>
    </message>
    <message>
        <source>ALARME N-BYTES (01)</source>
        <translation>ALARM N-BYTES (01)</translation>
    </message>
    <message>
        <source>ANALISE-SINCRONISMO</source>
        <translation>SYNC-ANALYSIS</translation>
    </message>
    <message>
        <source>HISTOGRAMA</source>
        <translation>HISTOGRAM</translation>
    </message>
    <message>
        <source>PULSA RLY</source>
        <translation>PULSE RLY</translation>
    </message>
    <message>
        <source>DESLIGA SS   [136-2]</source>
        <translation>SS OFF        [136-2]</translation>
    </message>
    <message>
        <source>LIGA SS          [136-3]</source>
        <translation>SS ON          [136-3]</translation>
    </message>
    <message>
        <source>PERDE SYNC [136-5]</source>
        <translation>DROP SYNC [136-5]</translation>
    </message>
    <message>
        <source>LIGA PTO-PTO [136-6]</source>
        <translation>PT-PT ON   [136-6]</translation>
    </message>
    <message>
        <source>DES PTO-PTO [136-7]</source>
        <translation>PT-PT OFF  [136-7]</translation>
    </message>
    <message>
        <source>Tab Gateway</source>
        <translation>Gateway Table</translation>
    </message>
    <message>
        <source>LIGA REP TLI [136-10]</source>
        <translation>TLI REP ON  [136-10]</translation>
    </message>
    <message>
        <source>DES REP TLI  [136-11]</source>
        <translation>TLI REP OFF [136-11]</translation>
    </message>
    <message>
        <source>50 CANAIS      [136-12]</source>
        <translation>50 CHANNELS [136-12]</translation>
    </message>
    <message>
        <source>35 CANAIS      [136-13]</source>
        <translation>35 CHANNELS [136-13]</translation>
    </message>
    <message>
        <source>EVENTO_SENSOR [10]</source>
        <translation>SENSOR_EVENT [10]</translation>
    </message>
    <message>
        <source>RÁDIO_BARRAMENTO</source>
        <translation>BUS_RADIO</translation>
    </message>
    <message>
        <source>Repete</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>0,1s</source>
        <translation>0.1s</translation>
    </message>
    <message>
        <source>0,2s</source>
        <translation>0.2s</translation>
    </message>
    <message>
        <source>0,3s</source>
        <translation>0.3s</translation>
    </message>
    <message>
        <source>0,4s</source>
        <translation>0.4s</translation>
    </message>
    <message>
        <source>0,5s</source>
        <translation>0.5s</translation>
    </message>
    <message>
        <source>0,6s</source>
        <translation>0.6s</translation>
    </message>
    <message>
        <source>0,7s</source>
        <translation>0.7s</translation>
    </message>
    <message>
        <source>0,8s</source>
        <translation>0.8s</translation>
    </message>
    <message>
        <source>0,9s</source>
        <translation>0.9s</translation>
    </message>
    <message>
        <source>1,5s</source>
        <translation>1.5s</translation>
    </message>
    <message>
        <source>Cabecalho</source>
        <translation>Header</translation>
    </message>
    <message>
        <source>Resposta Auto</source>
        <translation>Auto Reply</translation>
    </message>
    <message>
        <source>Repete apos Resposta</source>
        <translation>Repeat after Reply</translation>
    </message>
    <message>
        <source>Teste de Comunicação</source>
        <translation>Communication Test</translation>
    </message>
    <message>
        <source>Mostra 39</source>
        <translation>Show 39</translation>
    </message>
    <message>
        <source>IDA</source>
        <translation>OUT</translation>
    </message>
    <message>
        <source>VOLTA</source>
        <translation>BACK</translation>
    </message>
    <message>
        <source>EVENTO</source>
        <translation>EVENT</translation>
    </message>
    <message>
        <source>Sequencial</source>
        <translation>Sequential</translation>
    </message>
    <message>
        <source>GERA EVENTO</source>
        <translation>MAKE EVENT</translation>
    </message>
    <message>
        <source>Produção</source>
        <translation>Production</translation>
    </message>
    <message>
        <source>ENLACE…</source>
        <translation>LINK…</translation>
    </message>
    <message>
        <source>Qualidade do enlace: gráfico ao vivo e mapa da malha</source>
        <translation>Link quality: live chart and mesh map</translation>
    </message>
</context>
</TS>

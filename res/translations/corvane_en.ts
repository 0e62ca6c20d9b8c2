<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BenchText</name>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>等待设备</source>
        <translation>Awaiting device</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>终端地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>测试方式</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>周期</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>定位申请</source>
        <translation>Pos req</translation>
    </message>
    <message>
        <source>定位成功</source>
        <translation>Pos OK</translation>
    </message>
    <message>
        <source>定位成功率</source>
        <translation>Pos rate</translation>
    </message>
    <message>
        <source>通信发送</source>
        <translation>Msg sent</translation>
    </message>
    <message>
        <source>通信成功率</source>
        <translation>Msg rate</translation>
    </message>
    <message>
        <source>反馈P95(ms)</source>
        <translation>Feedback P95 (ms)</translation>
    </message>
    <message>
        <source>距上次应答(s)</source>
        <translation>Since answer (s)</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>链路</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Addresses</translation>
    </message>
    <message>
        <source>已发送</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>系统接收</source>
        <translation>Accepted</translation>
    </message>
    <message>
        <source>已送达</source>
        <translation>Delivered</translation>
    </message>
    <message>
        <source>送达率</source>
        <translation>Delivery rate</translation>
    </message>
    <message>
        <source>丢失</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>在途</source>
        <translation>In flight</translation>
    </message>
    <message>
        <source>重复</source>
        <translation>Duplicated</translation>
    </message>
    <message>
        <source>乱序</source>
        <translation>Out of order</translation>
    </message>
    <message>
        <source>时延中位(ms)</source>
        <translation>Latency median (ms)</translation>
    </message>
    <message>
        <source>时延P95(ms)</source>
        <translation>Latency P95 (ms)</translation>
    </message>
    <message>
        <source>时延最大(ms)</source>
        <translation>Latency max (ms)</translation>
    </message>
    <message>
        <source>测试台报告</source>
        <translation>Bench report</translation>
    </message>
    <message>
        <source>终端</source>
        <translation>Terminals</translation>
    </message>
    <message>
        <source>报文链路</source>
        <translation>Message links</translation>
    </message>
    <message>
        <source>窗口[%1]的终端</source>
        <translation>Terminal of window [%1]</translation>
    </message>
    <message>
        <source>CEP95(m)</source>
        <translation>CEP95 (m)</translation>
    </message>
    <message>
        <source>%1（均值）</source>
        <translation>%1 (mean)</translation>
    </message>
    <message>
        <source>%1（少）</source>
        <translation>%1 (few)</translation>
    </message>
    <message>
        <source>终端%1个，链路%2条，导出时的判定</source>
        <translation>%1 terminals, %2 links, verdict as exported</translation>
    </message>
    <message>
        <source>终端%1个，链路%2条，退出状态：%3</source>
        <translation>%1 terminals, %2 links, exit status: %3</translation>
    </message>
    <message>
        <source>通信成功</source>
        <translation>Msg OK</translation>
    </message>
    <message>
        <source>测试台判定</source>
        <translation>Bench verdict</translation>
    </message>
    <message>
        <source>链路%1的判定标准</source>
        <translation>Criteria of link %1</translation>
    </message>
</context>
<context>
    <name>CAboutDlg</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CAccuracyPanel</name>
    <message>
        <source>参考点（WGS-84，纬度北、经度东，可为度或度分秒）</source>
        <translation>Reference point (WGS-84; latitude north, longitude east; degrees or d/m/s)</translation>
    </message>
    <message>
        <source>米</source>
        <translation>metres</translation>
    </message>
    <message>
        <source>纬度</source>
        <translation>Lat.</translation>
    </message>
    <message>
        <source>经度</source>
        <translation>Lon.</translation>
    </message>
    <message>
        <source>高度</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>设定</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>清除参考点</source>
        <translation>Forget point</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>水平误差 (m)</source>
        <translation>Horizontal error (m)</translation>
    </message>
    <message>
        <source>高程误差 (m)</source>
        <translation>Vertical error (m)</translation>
    </message>
    <message>
        <source>参考点未设定：%1</source>
        <translation>Reference not set: %1</translation>
    </message>
    <message>
        <source>操作员输入</source>
        <translation>typed by the operator</translation>
    </message>
    <message>
        <source>未设参考点：统计相对定位均值，为精度而非准确度。</source>
        <translation>No reference point: the figures are about the positions&apos; mean (precision, not accuracy).</translation>
    </message>
    <message>
        <source>参考点 %1，来源：%2</source>
        <translation>Reference %1, from: %2</translation>
    </message>
    <message>
        <source>定位 %1 个%2，不可用 %3 个</source>
        <translation>%1 positions%2, %3 unusable</translation>
    </message>
    <message>
        <source>（少于10个，仅供参考）</source>
        <translation> (fewer than 10: few)</translation>
    </message>
    <message>
        <source>CEP50 %1&#x3000;CEP95 %2&#x3000;2DRMS %3&#x3000;最大 %4</source>
        <translation>CEP50 %1   CEP95 %2   2DRMS %3   largest %4</translation>
    </message>
    <message>
        <source>偏差 东 %1 北 %2（%3）</source>
        <translation>Bias east %1, north %2 (%3)</translation>
    </message>
    <message>
        <source>高程误差 均值 %1&#x3000;95% %2&#x3000;最大 %3</source>
        <translation>Vertical error: mean %1   95% %2   largest %3</translation>
    </message>
    <message>
        <source>本次测试无可用定位，无定位散点图。</source>
        <translation>No usable position in this test: no scatter plot.</translation>
    </message>
    <message>
        <source>定位散点图（东/北，米）</source>
        <translation>Positions east and north (m)</translation>
    </message>
    <message>
        <source>定位误差随时间 (m，横轴为测试秒数)</source>
        <translation>Position errors over time (m; seconds of the test)</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
</context>
<context>
    <name>CAppendFile</name>
    <message>
        <source>它不是普通文件（管道、设备或套接字），不向其中写入</source>
        <translation>it is not a regular file (a pipe, a device or a socket), and nothing is written into it</translation>
    </message>
</context>
<context>
    <name>CBench</name>
    <message>
        <source>（空）</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>序列号%1已由窗口[%2]的终端使用：两个终端的结果日志会写进同一个文件。请先为本窗口输入另一个序列号，再打开串口。</source>
        <translation>Serial number %1 is in use by the terminal of window [%2]: both terminals would write one pair of result logs. Give this window another serial number first, then open the port.</translation>
    </message>
    <message>
        <source>没有窗口[%1]。</source>
        <translation>There is no window [%1].</translation>
    </message>
    <message>
        <source>链路的两端须是两个终端。</source>
        <translation>A link joins two different terminals.</translation>
    </message>
    <message>
        <source>窗口[%1]的终端地址未知：请先做IC检测。</source>
        <translation>The address of window [%1]&apos;s terminal is not known: run the card check (Card) first.</translation>
    </message>
    <message>
        <source>窗口[%1]已有一条发出的链路。</source>
        <translation>Window [%1] already sends on a link.</translation>
    </message>
</context>
<context>
    <name>CBenchDlg</name>
    <message>
        <source>连续定位</source>
        <translation>Positions</translation>
    </message>
    <message>
        <source>连续通信</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>混合测试</source>
        <translation>Mixed</translation>
    </message>
    <message>
        <source>测试台</source>
        <translation>Test bench</translation>
    </message>
    <message>
        <source>报文链路</source>
        <translation>Message links</translation>
    </message>
    <message>
        <source>终端（双击打开其窗口）</source>
        <translation>Terminals (double-click to show a window)</translation>
    </message>
    <message>
        <source>测试方式</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>全部开始</source>
        <translation>Start all</translation>
    </message>
    <message>
        <source>全部停止</source>
        <translation>Stop all</translation>
    </message>
    <message>
        <source>判定：成功率不低于</source>
        <translation>Pass: success rate at least</translation>
    </message>
    <message>
        <source>不判定</source>
        <translation>No verdict</translation>
    </message>
    <message>
        <source>导出测试台报告…</source>
        <translation>Export bench report…</translation>
    </message>
    <message>
        <source>发送窗口</source>
        <translation>From window</translation>
    </message>
    <message>
        <source>接收窗口</source>
        <translation>To window</translation>
    </message>
    <message>
        <source>新建链路</source>
        <translation>Add link</translation>
    </message>
    <message>
        <source>删除链路</source>
        <translation>Remove link</translation>
    </message>
    <message>
        <source>HTML (*.html)</source>
        <translation>HTML (*.html)</translation>
    </message>
    <message>
        <source>测试台报告未能写入文件“%1”：%2</source>
        <translation>The bench report could not be written to &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>测试台报告已写入：%1</source>
        <translation>Bench report written to %1</translation>
    </message>
    <message>
        <source>测试台判定：—</source>
        <translation>Bench verdict: —</translation>
    </message>
    <message>
        <source>测试台判定：PASS</source>
        <translation>Bench verdict: PASS</translation>
    </message>
    <message>
        <source>测试台判定：FAIL（%1）</source>
        <translation>Bench verdict: FAIL (%1)</translation>
    </message>
</context>
<context>
    <name>CChartsDlg</name>
    <message>
        <source>定位反馈</source>
        <translation>Pos. ack</translation>
    </message>
    <message>
        <source>定位结果</source>
        <translation>Fix</translation>
    </message>
    <message>
        <source>通信反馈</source>
        <translation>Msg ack</translation>
    </message>
    <message>
        <source>通信回收</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>测试图表</source>
        <translation>Test Charts</translation>
    </message>
    <message>
        <source>波束电平变化（图例：波束）</source>
        <translation>Beam levels over time (legend: beam)</translation>
    </message>
    <message>
        <source>成功率 (%)</source>
        <translation>Success rate (%)</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>Positioning</translation>
    </message>
    <message>
        <source>通信</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>应答时间 (ms)</source>
        <translation>Response time (ms)</translation>
    </message>
    <message>
        <source>应答时间分布 (ms)</source>
        <translation>Response time distribution (ms)</translation>
    </message>
    <message>
        <source>电平</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>波束电平</source>
        <translation>Beam Levels</translation>
    </message>
    <message>
        <source>本次测试无自检（波束）报告。</source>
        <translation>No self-check (beam) report in this test.</translation>
    </message>
    <message>
        <source>本次测试无已有结果的申请，无成功率。</source>
        <translation>No request of this test has a result yet: no success rate.</translation>
    </message>
    <message>
        <source>本次测试未收到应答，无应答时间。</source>
        <translation>No answer received in this test: no response times.</translation>
    </message>
</context>
<context>
    <name>CConsoleMenu</name>
    <message>
        <source>记录收发日志</source>
        <translation>Keep the journal of frames</translation>
    </message>
    <message>
        <source>测试图表	F2</source>
        <translation>Test charts	F2</translation>
    </message>
    <message>
        <source>导出测试报告…</source>
        <translation>Export test report…</translation>
    </message>
    <message>
        <source>关于 Corvane(&amp;A)...</source>
        <translation>&amp;About Corvane...</translation>
    </message>
    <message>
        <source>断开后自动重连</source>
        <translation>Reconnect when the port returns</translation>
    </message>
    <message>
        <source>HTML (*.html)</source>
        <translation>HTML (*.html)</translation>
    </message>
    <message>
        <source>测试报告未能写入文件“%1”：%2</source>
        <translation>The test report could not be written to “%1”: %2</translation>
    </message>
    <message>
        <source>新建终端窗口	Ctrl+N</source>
        <translation>New terminal window	Ctrl+N</translation>
    </message>
    <message>
        <source>测试台	F3</source>
        <translation>Test bench	F3</translation>
    </message>
    <message>
        <source>定位精度</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>测试报告已写入：%1</source>
        <translation>Test report written to %1</translation>
    </message>
    <message>
        <source>网络串口…</source>
        <translation>Network port…</translation>
    </message>
    <message>
        <source>远程查看…</source>
        <translation>Remote view…</translation>
    </message>
</context>
<context>
    <name>CConsoleWindows</name>
    <message>
        <source>另有%1个终端窗口的测试正在运行。关闭本窗口将结束整个控制台和这些测试。
仍要关闭吗？</source>
        <translation>Tests are running in %1 other terminal window(s). Closing this window ends the whole console and those tests.
Close it anyway?</translation>
    </message>
</context>
<context>
    <name>CDataPanel</name>
    <message>
        <source>发送数据第%1个字符“%2”无法以GBK发送，未发送。</source>
        <translation>Character %1 of the data, “%2”, cannot be sent in GBK; not sent.</translation>
    </message>
</context>
<context>
    <name>CJournal</name>
    <message>
        <source>序列号不能用作文件名（第%1个字符“%2”无法以GBK保存）</source>
        <translation>The serial number cannot name a file (character %1, “%2”, cannot be saved in GBK)</translation>
    </message>
    <message>
        <source>序列号不能用作文件名（不得含有“/”或“..”）</source>
        <translation>The serial number cannot name a file (no “/” or “..” allowed)</translation>
    </message>
    <message>
        <source>收发日志未能写入文件“%1”：%2</source>
        <translation>The journal could not be written to “%1”: %2</translation>
    </message>
</context>
<context>
    <name>CNetPortDlg</name>
    <message>
        <source>网络串口</source>
        <translation>Network port</translation>
    </message>
    <message>
        <source>socket://主机:端口（原始 TCP）或 rfc2217://主机:端口（RFC 2217）；IPv6 地址写在方括号中。留空则该端口恢复为本机串口。</source>
        <translation>socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (RFC 2217); an IPv6 address goes in brackets. Left empty, the entry opens its serial device again.</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
</context>
<context>
    <name>CPortPanel</name>
    <message>
        <source>已停止等待%1重新连接</source>
        <translation>Stopped waiting for %1 to come back</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>OPEN</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>CLOSE</translation>
    </message>
    <message>
        <source>%1于%2断开，等待其重新连接…</source>
        <translation>%1 went away at %2; waiting for it to come back…</translation>
    </message>
    <message>
        <source>%1已于%2秒后重新连接</source>
        <translation>%1 came back after %2 s</translation>
    </message>
    <message>
        <source>no device</source>
        <translation>no device</translation>
    </message>
    <message>
        <source>COM%1 不再经网络端口，重新打开本机串口</source>
        <translation>COM%1 is no longer a network port: it opens its serial device again</translation>
    </message>
    <message>
        <source>COM%1 绑定到网络端口 %2</source>
        <translation>COM%1 is bound to the network port %2</translation>
    </message>
    <message>
        <source>网络端口 %1</source>
        <translation>network port %1</translation>
    </message>
    <message>
        <source>已停止连接%1</source>
        <translation>Stopped connecting to %1</translation>
    </message>
    <message>
        <source>正在连接%1…</source>
        <translation>Connecting to %1…</translation>
    </message>
    <message>
        <source>未能连接%1：%2</source>
        <translation>Could not connect to %1: %2</translation>
    </message>
</context>
<context>
    <name>CRawView</name>
    <message>
        <source>复制(&amp;C)</source>
        <translation>&amp;Copy</translation>
    </message>
    <message>
        <source>全选(&amp;A)</source>
        <translation>Select &amp;All</translation>
    </message>
</context>
<context>
    <name>CResultLogs</name>
    <message>
        <source>结果记录未能写入文件“%1”：%2</source>
        <translation>The result record could not be written to “%1”: %2</translation>
    </message>
    <message>
        <source>序列号不能用作文件名（第%1个字符“%2”无法以GBK保存）</source>
        <translation>The serial number cannot name a file (character %1, “%2”, cannot be saved in GBK)</translation>
    </message>
    <message>
        <source>序列号不能用作文件名（不得含有“/”或“..”）</source>
        <translation>The serial number cannot name a file (no “/” or “..” allowed)</translation>
    </message>
    <message>
        <source>本控制台的另一终端窗口正以同一序列号写这个日志；请换一个序列号</source>
        <translation>another terminal of this console writes this log under the same serial number; choose another serial number</translation>
    </message>
</context>
<context>
    <name>CScatterPlot</name>
    <message>
        <source>北↑ 东→</source>
        <translation>N↑ E→</translation>
    </message>
    <message>
        <source>中心：参考点</source>
        <translation>Centre: reference point</translation>
    </message>
    <message>
        <source>中心：定位均值（精度）</source>
        <translation>Centre: positions&apos; mean (precision)</translation>
    </message>
    <message>
        <source>&#x3000;CEP50 %1（绿）&#x3000;CEP95 %2（红）</source>
        <translation>   CEP50 %1 (green)   CEP95 %2 (red)</translation>
    </message>
    <message>
        <source>&#x3000;偏差 %1（橙）</source>
        <translation>   bias %1 (orange)</translation>
    </message>
</context>
<context>
    <name>CServeDlg</name>
    <message>
        <source>远程查看</source>
        <translation>Remote view</translation>
    </message>
    <message>
        <source>地址和端口</source>
        <translation>Address and port</translation>
    </message>
    <message>
        <source>只写端口时只有本机可以访问；其他地址（如0.0.0.0:8080）需要令牌。</source>
        <translation>A port alone is reachable from this machine only; any other address (such as 0.0.0.0:8080) needs a token.</translation>
    </message>
    <message>
        <source>地址和端口：</source>
        <translation>Address and port:</translation>
    </message>
    <message>
        <source>令牌</source>
        <translation>Token</translation>
    </message>
    <message>
        <source>令牌：</source>
        <translation>Token:</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>只读：网页、/api/bench 和 /metrics 都不能改变测试台。</source>
        <translation>Read-only: nothing on the page, /api/bench or /metrics can change the bench.</translation>
    </message>
    <message>
        <source>地址无效：%1</source>
        <translation>Invalid address: %1</translation>
    </message>
    <message>
        <source>无法开始：%1</source>
        <translation>Cannot start: %1</translation>
    </message>
    <message>
        <source>未开始。</source>
        <translation>Not serving.</translation>
    </message>
    <message>
        <source>正在提供：&lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>Serving: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>令牌只显示这一次：请现在记下。</source>
        <translation>The token is shown this once: note it now.</translation>
    </message>
</context>
<context>
    <name>CTerminal</name>
    <message>
        <source>十六进制数据超过 %1 字节，未发送。</source>
        <translation>The hexadecimal data is longer than %1 bytes; nothing was sent.</translation>
    </message>
    <message>
        <source>串口未能接收这 %1 字节数据，未发送。</source>
        <translation>The port did not take these %1 bytes; nothing was sent.</translation>
    </message>
    <message>
        <source>发送数据 %1 字节，超过串口发送缓冲区的 %2 字节，未发送。</source>
        <translation>The data to send is %1 bytes, more than the port&apos;s %2-byte send buffer; nothing was sent.</translation>
    </message>
    <message>
        <source>%1 经网络端口 %2</source>
        <translation>%1 through the network port %2</translation>
    </message>
</context>
<context>
    <name>CTerminalSession</name>
    <message>
        <source>代码报文过长，未发送：代码最多%1位。</source>
        <translation>Code message too long, not sent: at most %1 code digits.</translation>
    </message>
    <message>
        <source>报文过长，未发送：报文内容最多%1字节（整帧不超过%2字节）。</source>
        <translation>Message too long, not sent: at most %1 bytes of content (a frame is at most %2 bytes).</translation>
    </message>
    <message>
        <source>报文第%1个字符“%2”无法以GBK发送，未发送。</source>
        <translation>Character %1 of the message, “%2”, cannot be sent in GBK; not sent.</translation>
    </message>
    <message>
        <source>串口未接受写入：%1字节的帧未发出。</source>
        <translation>The port refused the write: a %1-byte frame was not sent.</translation>
    </message>
    <message>
        <source>关闭串口时线路未能接收%1字节（%2次写入），未发出的请求不计数。</source>
        <translation>When the port closed, the line had not taken %1 bytes (%2 writes); requests not sent are not counted.</translation>
    </message>
    <message>
        <source>链路测试的报文须为汉字或混发：代码报文带不了序号，未发送。</source>
        <translation>A linked message must be Chinese or mixed: a code message cannot carry its number. Not sent.</translation>
    </message>
</context>
<context>
    <name>CTerminalTestDlg</name>
    <message>
        <source>端口设置</source>
        <translation>Port Settings</translation>
    </message>
    <message>
        <source>串口号</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>波特率</source>
        <translation>Baud</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>OPEN</translation>
    </message>
    <message>
        <source>波束设置</source>
        <translation>Beam Settings</translation>
    </message>
    <message>
        <source>响应波束:</source>
        <translation>Beam:</translation>
    </message>
    <message>
        <source>0:自动搜索</source>
        <translation>0: auto</translation>
    </message>
    <message>
        <source>设置波特率</source>
        <translation>Terminal Baud Rate</translation>
    </message>
    <message>
        <source>波特率:</source>
        <translation>Baud:</translation>
    </message>
    <message>
        <source>设置后需重新打开串口!</source>
        <translation>Then reopen the port!</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>信号状态</source>
        <translation>Signal Status</translation>
    </message>
    <message>
        <source>频度</source>
        <translation>Freq</translation>
    </message>
    <message>
        <source>信号检测</source>
        <translation>Signals</translation>
    </message>
    <message>
        <source>定位测试</source>
        <translation>Positioning Test</translation>
    </message>
    <message>
        <source>单次定位</source>
        <translation>Locate</translation>
    </message>
    <message>
        <source>定位成功率</source>
        <translation>Positioning Success</translation>
    </message>
    <message>
        <source>请求:0</source>
        <translation>Req:0</translation>
    </message>
    <message>
        <source>成功:0</source>
        <translation>OK:0</translation>
    </message>
    <message>
        <source>成功率:0%</source>
        <translation>Rate:0%</translation>
    </message>
    <message>
        <source>清零</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>通信测试</source>
        <translation>Message Test</translation>
    </message>
    <message>
        <source>收信方</source>
        <translation>To</translation>
    </message>
    <message>
        <source>报文类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>误码率</source>
        <translation>Error Rate</translation>
    </message>
    <message>
        <source>单次通信</source>
        <translation>Send Msg</translation>
    </message>
    <message>
        <source>通信成功率</source>
        <translation>Message Success</translation>
    </message>
    <message>
        <source>接收清空</source>
        <translation>Clear Rx</translation>
    </message>
    <message>
        <source>本机信息</source>
        <translation>This Terminal</translation>
    </message>
    <message>
        <source>倒计时:</source>
        <translation>Wait:</translation>
    </message>
    <message>
        <source>本机地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>服务频度</source>
        <translation>Svc freq</translation>
    </message>
    <message>
        <source>IC检测</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>串口数据</source>
        <translation>Serial Data</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>HEX接收</source>
        <translation>HEX Rx</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>HEX发送</source>
        <translation>HEX Tx</translation>
    </message>
    <message>
        <source>本机序列号</source>
        <translation>Serial Number</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>S/N</translation>
    </message>
    <message>
        <source>测试设置</source>
        <translation>Test Settings</translation>
    </message>
    <message>
        <source>输出频度</source>
        <translation>Every</translation>
    </message>
    <message>
        <source>测试方法</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>测试频度</source>
        <translation>Period</translation>
    </message>
    <message>
        <source>时间输出</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>反馈信息</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <source>系统抑制次数:</source>
        <translation>Suppressed:</translation>
    </message>
    <message>
        <source>混发</source>
        <translation>Mixed</translation>
    </message>
    <message>
        <source>代码</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>汉字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>普通模式</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>连续通信</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>连续定位</source>
        <translation>Positions</translation>
    </message>
    <message>
        <source>混合测试</source>
        <translation>Mixed</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Application Error</translation>
    </message>
    <message>
        <source>波束设置</source>
        <comment>button</comment>
        <translation>Set Beam</translation>
    </message>
    <message>
        <source>按序列号记住</source>
        <translation>remembered for the serial number</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: corvane [options]
Opens the test console for BeiDou RDSS user terminals on a serial line.

Options:
  -h, --help     Displays this help.
  -v, --version  Displays version information.

Qt&apos;s options for programs with a window are accepted too, such as
-platform offscreen or -style fusion. See man corvane.
</source>
        <translation>Usage: corvane [options]
Opens the test console for BeiDou RDSS user terminals on a serial line.

Options:
  -h, --help     Displays this help.
  -v, --version  Displays version information.

Qt&apos;s options for programs with a window are accepted too, such as
-platform offscreen or -style fusion. See man corvane.
</translation>
    </message>
</context>
<context>
    <name>NetPortAddress</name>
    <message>
        <source>不是 socket://主机:端口 或 rfc2217://主机:端口</source>
        <translation>not socket://HOST:PORT or rfc2217://HOST:PORT</translation>
    </message>
    <message>
        <source>缺少端口号（主机:端口）</source>
        <translation>the port number is missing (HOST:PORT)</translation>
    </message>
    <message>
        <source>端口号须为 1 到 65535：%1</source>
        <translation>the port number must be 1 to 65535: %1</translation>
    </message>
    <message>
        <source>方括号中不是 IPv6 地址：%1</source>
        <translation>not an IPv6 address in the brackets: %1</translation>
    </message>
    <message>
        <source>IPv6 地址须写在方括号中，如 [::1]:4001</source>
        <translation>an IPv6 address goes in brackets, as in [::1]:4001</translation>
    </message>
    <message>
        <source>主机名无效：%1</source>
        <translation>not a valid host name: %1</translation>
    </message>
</context>
<context>
    <name>NetworkWorker</name>
    <message>
        <source>服务器%1秒内未接受连接</source>
        <translation>the server did not take the connection within %1 s</translation>
    </message>
    <message>
        <source>%1：服务器将 %2 设为 %3（所请求为 %4）</source>
        <translation>%1: the server set %2 to %3 (asked: %4)</translation>
    </message>
    <message>
        <source>%1：服务器未接受 COM-PORT-OPTION，波特率等线路参数未能设置，按服务器现有设置继续</source>
        <translation>%1: the server refused the COM-PORT-OPTION; the rate and line settings could not be set, going on with the server&apos;s own</translation>
    </message>
    <message>
        <source>%1：服务器未应答 Telnet 选项协商，波特率等线路参数未能设置，按服务器现有设置继续</source>
        <translation>%1: the server answered no Telnet option; the rate and line settings could not be set, going on with the server&apos;s own</translation>
    </message>
    <message>
        <source>%1：服务器%2秒内未确认 %3，按现有设置继续</source>
        <translation>%1: the server did not confirm %3 within %2 s; going on as it is</translation>
    </message>
    <message>
        <source>溢出</source>
        <translation>overrun</translation>
    </message>
    <message>
        <source>校验错</source>
        <translation>parity error</translation>
    </message>
    <message>
        <source>帧错误</source>
        <translation>framing error</translation>
    </message>
    <message>
        <source>中断信号</source>
        <translation>break</translation>
    </message>
    <message>
        <source>%1：服务器串口报告%2</source>
        <translation>%1: the server&apos;s serial port reports %2</translation>
    </message>
    <message>
        <source>服务器关闭了连接</source>
        <translation>the server closed the connection</translation>
    </message>
</context>
<context>
    <name>OpenFailure</name>
    <message>
        <source>%1。请把当前用户加入dialout组（sudo adduser $USER dialout），然后重新登录。</source>
        <translation>%1. Add your user to the dialout group (sudo adduser $USER dialout), then log in again.</translation>
    </message>
    <message>
        <source>%1。该串口正被其他程序占用。</source>
        <translation>%1. Another program is using this port.</translation>
    </message>
    <message>
        <source>该串口已由本程序的另一终端打开</source>
        <translation>another terminal of this program has this port open</translation>
    </message>
</context>
<context>
    <name>PageText</name>
    <message>
        <source>测试台</source>
        <translation>Test bench</translation>
    </message>
    <message>
        <source>终端</source>
        <translation>Terminals</translation>
    </message>
    <message>
        <source>报文链路</source>
        <translation>Message links</translation>
    </message>
    <message>
        <source>曲线</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>成功率(%)</source>
        <translation>Success rate (%)</translation>
    </message>
    <message>
        <source>反馈时间(ms)</source>
        <translation>Feedback time (ms)</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>Positioning</translation>
    </message>
    <message>
        <source>通信</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>测试台判定</source>
        <translation>Bench verdict</translation>
    </message>
    <message>
        <source>更新于</source>
        <translation>Updated</translation>
    </message>
    <message>
        <source>正在连接…</source>
        <translation>Connecting…</translation>
    </message>
    <message>
        <source>与测试台的连接中断，正在重连…</source>
        <translation>Connection to the bench lost, reconnecting…</translation>
    </message>
    <message>
        <source>尚无数据</source>
        <translation>No data yet</translation>
    </message>
    <message>
        <source>只读视图：此页面不能改变测试台。</source>
        <translation>Read-only view: nothing on this page can change the bench.</translation>
    </message>
</context>
<context>
    <name>PortNames</name>
    <message>
        <source>端口链接%1由已结束的模拟器留下，已忽略：它指向的%2可能已属于另一个程序</source>
        <translation>The port link %1 was left by a simulator that has ended and is ignored: %2, where it leads, may belong to another program by now</translation>
    </message>
</context>
<context>
    <name>QSerialPort</name>
    <message>
        <source>Permission error while locking the device</source>
        <translation>Permission error while locking the device</translation>
    </message>
</context>
<context>
    <name>ScreenText</name>
    <message>
        <source>经</source>
        <translation>Lon</translation>
    </message>
    <message>
        <source>纬</source>
        <translation>Lat</translation>
    </message>
    <message>
        <source>米</source>
        <translation>m</translation>
    </message>
    <message>
        <source>第%1次定位申请成功</source>
        <translation>Position request %1 accepted</translation>
    </message>
    <message>
        <source>第%1次通信申请成功</source>
        <translation>Message request %1 accepted</translation>
    </message>
    <message>
        <source>中频编码设置为%1</source>
        <translation>IF coding set to %1</translation>
    </message>
    <message>
        <source>阈值设置为%1</source>
        <translation>Threshold set to %1</translation>
    </message>
    <message>
        <source>第%1次定位申请失败</source>
        <translation>Position request %1 failed</translation>
    </message>
    <message>
        <source>第%1次通信申请失败</source>
        <translation>Message request %1 failed</translation>
    </message>
    <message>
        <source>中频编码设置失败</source>
        <translation>IF coding setting failed</translation>
    </message>
    <message>
        <source>阈值设置失败</source>
        <translation>Threshold setting failed</translation>
    </message>
    <message>
        <source>第%1次定位申请CRC错误</source>
        <translation>Position request %1: CRC error</translation>
    </message>
    <message>
        <source>第%1次通信申请CRC错误</source>
        <translation>Message request %1: CRC error</translation>
    </message>
    <message>
        <source>频度未到，等待%1秒</source>
        <translation>Too early: wait %1 s</translation>
    </message>
    <message>
        <source>Others:%1</source>
        <translation>Others:%1</translation>
    </message>
    <message>
        <source>成功率:</source>
        <translation>Rate:</translation>
    </message>
    <message>
        <source>成功:</source>
        <translation>OK:</translation>
    </message>
    <message>
        <source>请求:</source>
        <translation>Req:</translation>
    </message>
</context>
<context>
    <name>TestReport</name>
    <message>
        <source>zh-CN</source>
        <comment>the page&apos;s language tag</comment>
        <translation>en</translation>
    </message>
    <message>
        <source>申请</source>
        <translation>Request</translation>
    </message>
    <message>
        <source>次数</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>Succeeded</translation>
    </message>
    <message>
        <source>成功率</source>
        <translation>Success rate</translation>
    </message>
    <message>
        <source>反馈时间&lt;br&gt;中位/95%/最大</source>
        <translation>Feedback time&lt;br&gt;median/95%/max</translation>
    </message>
    <message>
        <source>应答时间&lt;br&gt;中位/95%/最大</source>
        <translation>Answer time&lt;br&gt;median/95%/max</translation>
    </message>
    <message>
        <source>系统抑制</source>
        <translation>System suppressions</translation>
    </message>
    <message>
        <source>普通模式</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>连续通信</source>
        <translation>Continuous messages</translation>
    </message>
    <message>
        <source>连续定位</source>
        <translation>Continuous positioning</translation>
    </message>
    <message>
        <source>混合测试</source>
        <translation>Mixed test</translation>
    </message>
    <message>
        <source>满足</source>
        <translation>held</translation>
    </message>
    <message>
        <source>未满足</source>
        <translation>not held</translation>
    </message>
    <message>
        <source>判定</source>
        <translation>Verdict</translation>
    </message>
    <message>
        <source>由操作员导出，无判定标准</source>
        <translation>Exported by the operator, without criteria</translation>
    </message>
    <message>
        <source>结束方式：%1，退出状态：%2</source>
        <translation>Ended by: %1, exit status: %2</translation>
    </message>
    <message>
        <source>未设判定标准</source>
        <translation>No criteria set</translation>
    </message>
    <message>
        <source>判定标准</source>
        <translation>Criterion</translation>
    </message>
    <message>
        <source>要求</source>
        <translation>Required</translation>
    </message>
    <message>
        <source>实测</source>
        <translation>Measured</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>图表</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>终端测试报告</source>
        <translation>Terminal Test Report</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>终端地址</source>
        <translation>Terminal address</translation>
    </message>
    <message>
        <source>服务频度</source>
        <translation>Service frequency</translation>
    </message>
    <message>
        <source>开始</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>End</translation>
    </message>
    <message>
        <source>时区</source>
        <translation>Time zone</translation>
    </message>
    <message>
        <source>测试方式</source>
        <translation>Test method</translation>
    </message>
    <message>
        <source>测试周期</source>
        <translation>Test period</translation>
    </message>
    <message>
        <source>串口丢失</source>
        <translation>Port losses</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>程序版本</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>未应答</source>
        <translation>Unanswered</translation>
    </message>
    <message>
        <source>无反馈</source>
        <translation>no feedback</translation>
    </message>
    <message>
        <source>无定位/回收</source>
        <translation>no position/return</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>Positioning</translation>
    </message>
    <message>
        <source>通信</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>回收</source>
        <translation>Return</translation>
    </message>
    <message>
        <source>测试报告 %1</source>
        <translation>Test report %1</translation>
    </message>
    <message>
        <source>秒小数不小于10</source>
        <translation>fraction of 10 or more</translation>
    </message>
    <message>
        <source>分不小于60</source>
        <translation>minutes of 60 or more</translation>
    </message>
    <message>
        <source>秒不小于60</source>
        <translation>seconds of 60 or more</translation>
    </message>
    <message>
        <source>度超出范围</source>
        <translation>degrees out of range</translation>
    </message>
    <message>
        <source>定位精度</source>
        <translation>Accuracy</translation>
    </message>
    <message>
        <source>%1（少于%2个，仅供参考）</source>
        <translation>%1 (fewer than %2: few)</translation>
    </message>
    <message>
        <source>参考点</source>
        <translation>Reference point</translation>
    </message>
    <message>
        <source>未设</source>
        <translation>none</translation>
    </message>
    <message>
        <source>参考点来源</source>
        <translation>Reference from</translation>
    </message>
    <message>
        <source>统计中心</source>
        <translation>About</translation>
    </message>
    <message>
        <source>参考点（准确度）</source>
        <translation>the reference point (accuracy)</translation>
    </message>
    <message>
        <source>定位均值（精度，而非准确度）</source>
        <translation>the positions&apos; mean (precision, not accuracy)</translation>
    </message>
    <message>
        <source>定位数</source>
        <translation>Positions</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>Unusable</translation>
    </message>
    <message>
        <source>偏差 东 / 北</source>
        <translation>Bias east / north</translation>
    </message>
    <message>
        <source>偏差距离</source>
        <translation>Bias distance</translation>
    </message>
    <message>
        <source>最大水平误差</source>
        <translation>Largest horizontal error</translation>
    </message>
    <message>
        <source>高程误差 均值</source>
        <translation>Vertical error, mean</translation>
    </message>
    <message>
        <source>高程误差 95%</source>
        <translation>Vertical error, 95%</translation>
    </message>
    <message>
        <source>最大高程误差</source>
        <translation>Largest vertical error</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>（网络端口：响应时间含网络延迟）</source>
        <translation> (network port: response times include the network&apos;s delay)</translation>
    </message>
    <message>
        <source>导出时的判定，测试未结束</source>
        <translation>verdict as exported, the test goes on</translation>
    </message>
    <message>
        <source>终端判定，结束方式：%1</source>
        <translation>the terminal&apos;s verdict, ended by %1</translation>
    </message>
    <message>
        <source>频度未到</source>
        <translation>Too early</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>未结束</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>无对应申请的应答（不计为成功）：定位%1，反馈%2，本机报文%3，他人报文%4，结束后%5；收到CRC错误报文%6。</source>
        <translation>Answers no request waited for (not counted as successes): %1 positions, %2 feedbacks, %3 own messages, %4 messages of others, %5 after the end; %6 messages received with a CRC error.</translation>
    </message>
</context>
<context>
    <name>corvane-run</name>
    <message>
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>the file exists, and corvane-run replaces no file: give a new name</source>
        <translation>the file exists, and corvane-run replaces no file: give a new name</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>%1 cannot be created: %2</source>
        <translation>%1 cannot be created: %2</translation>
    </message>
    <message>
        <source>no file was reserved</source>
        <translation>no file was reserved</translation>
    </message>
    <message>
        <source>the name was taken during the run, and that file is left as it is; the run&apos;s file is %1</source>
        <translation>the name was taken during the run, and that file is left as it is; the run&apos;s file is %1</translation>
    </message>
    <message>
        <source>the port did not come back within %1 s</source>
        <translation>the port did not come back within %1 s</translation>
    </message>
    <message>
        <source>no answer to the card check yet; asking again (try %1 of %2)</source>
        <translation>no answer to the card check yet; asking again (try %1 of %2)</translation>
    </message>
    <message>
        <source>no answer to the card check (ICJC) on %1 within %2 s (%3 tries): is a terminal connected, powered and set to %4 baud?</source>
        <translation>no answer to the card check (ICJC) on %1 within %2 s (%3 tries): is a terminal connected, powered and set to %4 baud?</translation>
    </message>
    <message>
        <source>--period %1 s is below the terminal&apos;s service frequency (%2 s) plus one second: requests may be refused as too early</source>
        <translation>--period %1 s is below the terminal&apos;s service frequency (%2 s) plus one second: requests may be refused as too early</translation>
    </message>
    <message>
        <source>port error: %1</source>
        <translation>port error: %1</translation>
    </message>
    <message>
        <source>port error: %1 failed: %2</source>
        <translation>port error: %1 failed: %2</translation>
    </message>
    <message>
        <source>the port went away</source>
        <translation>the port went away</translation>
    </message>
    <message>
        <source>the port went away (%1)</source>
        <translation>the port went away (%1)</translation>
    </message>
    <message>
        <source>%1; waiting up to %2 s for it to come back</source>
        <translation>%1; waiting up to %2 s for it to come back</translation>
    </message>
    <message>
        <source>the port is back after %1 s</source>
        <translation>the port is back after %1 s</translation>
    </message>
    <message>
        <source>ended by %1 after %2 s</source>
        <translation>ended by %1 after %2 s</translation>
    </message>
    <message>
        <source>%1 requests, %2 positions, success rate %3</source>
        <translation>%1 requests, %2 positions, success rate %3</translation>
    </message>
    <message>
        <source>%1, required %2</source>
        <translation>%1, required %2</translation>
    </message>
    <message>
        <source>a whole number from %1 to %2</source>
        <translation>a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>a number above %1 and at most %2</source>
        <translation>a number above %1 and at most %2</translation>
    </message>
    <message>
        <source>a number from %1 and at most %2</source>
        <translation>a number from %1 and at most %2</translation>
    </message>
    <message>
        <source>--%1 %2: expected %3</source>
        <translation>--%1 %2: expected %3</translation>
    </message>
    <message>
        <source>Line rate, one of the window&apos;s: 110 to 921600.</source>
        <translation>Line rate, one of the window&apos;s: 110 to 921600.</translation>
    </message>
    <message>
        <source>positioning, messages or mixed (positioning and messages in turn). Required.</source>
        <translation>positioning, messages or mixed (positioning and messages in turn). Required.</translation>
    </message>
    <message>
        <source>Seconds between two requests, 1 to 86400. Default: the service frequency plus one second.</source>
        <translation>Seconds between two requests, 1 to 86400. Default: the service frequency plus one second.</translation>
    </message>
    <message>
        <source>End after N requests (for mixed: N in all).</source>
        <translation>End after N requests (for mixed: N in all).</translation>
    </message>
    <message>
        <source>End after s seconds of testing, up to 366 days.</source>
        <translation>End after s seconds of testing, up to 366 days.</translation>
    </message>
    <message>
        <source>汉字 (or chinese), 代码 (code: hexadecimal digits) or 混发 (mixed).</source>
        <translation>汉字 (or chinese), 代码 (code: hexadecimal digits) or 混发 (mixed).</translation>
    </message>
    <message>
        <source>The message text. Default with 混发: the built-in test text; needed with 汉字 and 代码.</source>
        <translation>The message text. Default with 混发: the built-in test text; needed with 汉字 and 代码.</translation>
    </message>
    <message>
        <source>User address the messages go to, 0 to 16777215. Default: the terminal itself.</source>
        <translation>User address the messages go to, 0 to 16777215. Default: the terminal itself.</translation>
    </message>
    <message>
        <source>Pass only if the success rate of each kind of request run is at least this percentage.</source>
        <translation>Pass only if the success rate of each kind of request run is at least this percentage.</translation>
    </message>
    <message>
        <source>Pass only if the 95th percentile of each response time the test waits for is at most MS milliseconds, 0 to 3600000.</source>
        <translation>Pass only if the 95th percentile of each response time the test waits for is at most MS milliseconds, 0 to 3600000.</translation>
    </message>
    <message>
        <source>Write the verdict as a JUnit XML result to this new file.</source>
        <translation>Write the verdict as a JUnit XML result to this new file.</translation>
    </message>
    <message>
        <source>Write no journal of the frames sent and received.</source>
        <translation>Write no journal of the frames sent and received.</translation>
    </message>
    <message>
        <source>Print the summary as one JSON object; progress goes to standard error.</source>
        <translation>Print the summary as one JSON object; progress goes to standard error.</translation>
    </message>
    <message>
        <source>Seconds to wait for the card check&apos;s answer, 1 to 600; it is asked up to three times in that time.</source>
        <translation>Seconds to wait for the card check&apos;s answer, 1 to 600; it is asked up to three times in that time.</translation>
    </message>
    <message>
        <source>Seconds to wait for the last answers after the last request, 0 to 600.</source>
        <translation>Seconds to wait for the last answers after the last request, 0 to 600.</translation>
    </message>
    <message>
        <source>Seconds to wait for a lost port&apos;s device to come back, 0 to 600; 0 ends the run at the loss.</source>
        <translation>Seconds to wait for a lost port&apos;s device to come back, 0 to 600; 0 ends the run at the loss.</translation>
    </message>
    <message>
        <source>--port is required</source>
        <translation>--port is required</translation>
    </message>
    <message>
        <source>one of 110 300 600 1200 2400 4800 9600 14400 19200 38400 57600 115200 230400 460800 921600</source>
        <translation>one of 110 300 600 1200 2400 4800 9600 14400 19200 38400 57600 115200 230400 460800 921600</translation>
    </message>
    <message>
        <source>--test is required</source>
        <translation>--test is required</translation>
    </message>
    <message>
        <source>positioning, messages or mixed</source>
        <translation>positioning, messages or mixed</translation>
    </message>
    <message>
        <source>give either --count or --duration</source>
        <translation>give either --count or --duration</translation>
    </message>
    <message>
        <source>a file name</source>
        <translation>a file name</translation>
    </message>
    <message>
        <source>--report and --junit name the same file</source>
        <translation>--report and --junit name the same file</translation>
    </message>
    <message>
        <source>--serial-no %1: cannot name a file (no “/”, “..” or zero byte)</source>
        <translation>--serial-no %1: cannot name a file (no “/”, “..” or zero byte)</translation>
    </message>
    <message>
        <source>--%1: character %2 (“%3”) cannot be written in GBK</source>
        <translation>--%1: character %2 (“%3”) cannot be written in GBK</translation>
    </message>
    <message>
        <source>--message-type, --message and --recipient need --test messages or mixed</source>
        <translation>--message-type, --message and --recipient need --test messages or mixed</translation>
    </message>
    <message>
        <source>汉字, 代码 or 混发 (chinese, code or mixed)</source>
        <translation>汉字, 代码 or 混发 (chinese, code or mixed)</translation>
    </message>
    <message>
        <source>--message is required with --message-type %1</source>
        <translation>--message is required with --message-type %1</translation>
    </message>
    <message>
        <source>--message: at most %1 code digits</source>
        <translation>--message: at most %1 code digits</translation>
    </message>
    <message>
        <source>--message: at most %1 bytes in GBK</source>
        <translation>--message: at most %1 bytes in GBK</translation>
    </message>
    <message>
        <source>unexpected argument %1</source>
        <translation>unexpected argument %1</translation>
    </message>
    <message>
        <source>terminal %1, service frequency %2 s; %3 test, one request every %4 s</source>
        <translation>terminal %1, service frequency %2 s; %3 test, one request every %4 s</translation>
    </message>
    <message>
        <source>positioning</source>
        <translation>positioning</translation>
    </message>
    <message>
        <source>message</source>
        <translation>message</translation>
    </message>
    <message>
        <source>request %1: %2 (%3)</source>
        <translation>request %1: %2 (%3)</translation>
    </message>
    <message>
        <source>feedback: %1</source>
        <translation>feedback: %1</translation>
    </message>
    <message>
        <source>position: %1</source>
        <translation>position: %1</translation>
    </message>
    <message>
        <source>message: %1</source>
        <translation>message: %1</translation>
    </message>
    <message>
        <source>report: %1</source>
        <translation>report: %1</translation>
    </message>
    <message>
        <source>notice: %1</source>
        <translation>notice: %1</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>warning: %1</translation>
    </message>
    <message>
        <source>requests %1</source>
        <translation>requests %1</translation>
    </message>
    <message>
        <source> | positions %1/%2 %3</source>
        <translation> | positions %1/%2 %3</translation>
    </message>
    <message>
        <source> | messages %1/%2 %3</source>
        <translation> | messages %1/%2 %3</translation>
    </message>
    <message>
        <source>card check</source>
        <translation>card check</translation>
    </message>
    <message>
        <source>waiting for the last answers</source>
        <translation>waiting for the last answers</translation>
    </message>
    <message>
        <source>done</source>
        <translation>done</translation>
    </message>
    <message>
        <source>%1 s left</source>
        <translation>%1 s left</translation>
    </message>
    <message>
        <source>本报告由 corvane-run 生成，不含图表；图表请在控制台窗口中查看并导出报告。</source>
        <translation>This report was made by corvane-run and holds no charts; see the charts in the console&apos;s window and export the report there.</translation>
    </message>
    <message>
        <source>%1 / %2 / %3 ms</source>
        <translation>%1 / %2 / %3 ms</translation>
    </message>
    <message>
        <source>criterion %1 failed: %2</source>
        <translation>criterion %1 failed: %2</translation>
    </message>
    <message>
        <source>held</source>
        <translation>held</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>FAILED</translation>
    </message>
    <message>
        <source>not written: %1: %2
</source>
        <translation>not written: %1: %2
</translation>
    </message>
    <message>
        <source>reason: %1
</source>
        <translation>reason: %1
</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>PASS</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>FAIL</translation>
    </message>
    <message>
        <source>
Try &apos;corvane-run --help&apos;.</source>
        <translation>
Try &apos;corvane-run --help&apos;.</translation>
    </message>
    <message>
        <source>cannot install the signal handlers</source>
        <translation>cannot install the signal handlers</translation>
    </message>
    <message>
        <source>link %1 (%2 -&gt; %3): %4
</source>
        <translation>link %1 (%2 -&gt; %3): %4
</translation>
    </message>
    <message>
        <source>  latency (median / 95th percentile / maximum): %1
</source>
        <translation>  latency (median / 95th percentile / maximum): %1
</translation>
    </message>
    <message>
        <source>  criterion %1: %2 (%3)
</source>
        <translation>  criterion %1: %2 (%3)
</translation>
    </message>
    <message>
        <source>  reason: %1
</source>
        <translation>  reason: %1
</translation>
    </message>
    <message>
        <source>  result: %1
</source>
        <translation>  result: %1
</translation>
    </message>
    <message>
        <source>the link never stood: %1</source>
        <translation>the link never stood: %1</translation>
    </message>
    <message>
        <source>no message was sent on the link</source>
        <translation>no message was sent on the link</translation>
    </message>
    <message>
        <source>none of %1 messages was delivered</source>
        <translation>none of %1 messages was delivered</translation>
    </message>
    <message>
        <source>%1 messages were delivered more than once</source>
        <translation>%1 messages were delivered more than once</translation>
    </message>
    <message>
        <source>the wait for its last messages was cut short by %1</source>
        <translation>the wait for its last messages was cut short by %1</translation>
    </message>
    <message>
        <source>terminal %1 failed: %2</source>
        <translation>terminal %1 failed: %2</translation>
    </message>
    <message>
        <source>link %1 failed: %2</source>
        <translation>link %1 failed: %2</translation>
    </message>
    <message>
        <source>%1 sent, %2 accepted, %3 delivered (%4), %5 lost, %6 duplicated, %7 out of order</source>
        <translation>%1 sent, %2 accepted, %3 delivered (%4), %5 lost, %6 duplicated, %7 out of order</translation>
    </message>
    <message>
        <source>== terminal %1 of %2: %3, files named %4 ==
</source>
        <translation>== terminal %1 of %2: %3, files named %4 ==
</translation>
    </message>
    <message>
        <source>== links ==
</source>
        <translation>== links ==
</translation>
    </message>
    <message>
        <source>== bench ==
</source>
        <translation>== bench ==
</translation>
    </message>
    <message>
        <source>bench (terminals: %1, links: %2): %3 (exit status %4)
</source>
        <translation>bench (terminals: %1, links: %2): %3 (exit status %4)
</translation>
    </message>
    <message>
        <source>%1 and %2 answered with one address, %3: give --serial-no once per --port</source>
        <translation>%1 and %2 answered with one address, %3: give --serial-no once per --port</translation>
    </message>
    <message>
        <source>%1 ended before the test began</source>
        <translation>%1 ended before the test began</translation>
    </message>
    <message>
        <source>the run ended before its test: another terminal was not ready</source>
        <translation>the run ended before its test: another terminal was not ready</translation>
    </message>
    <message>
        <source>every test is over; waiting up to %1 s for the links&apos; last messages</source>
        <translation>every test is over; waiting up to %1 s for the links&apos; last messages</translation>
    </message>
    <message>
        <source>The terminal&apos;s serial number: names the result logs. With several --port: once per port, in their order.</source>
        <translation>The terminal&apos;s serial number: names the result logs. With several --port: once per port, in their order.</translation>
    </message>
    <message>
        <source>Send A&apos;s messages to B and count their delivery (A and B as given to --port). May be repeated; a terminal sends on one link at most.</source>
        <translation>Send A&apos;s messages to B and count their delivery (A and B as given to --port). May be repeated; a terminal sends on one link at most.</translation>
    </message>
    <message>
        <source>Pass a link only if at least this percentage of its messages was delivered.</source>
        <translation>Pass a link only if at least this percentage of its messages was delivered.</translation>
    </message>
    <message>
        <source>Pass a link only if the 95th percentile of its delivery times is at most MS milliseconds, 0 to 3600000.</source>
        <translation>Pass a link only if the 95th percentile of its delivery times is at most MS milliseconds, 0 to 3600000.</translation>
    </message>
    <message>
        <source>--port %1 is given twice</source>
        <translation>--port %1 is given twice</translation>
    </message>
    <message>
        <source>--min-delivery-rate and --max-latency-ms judge links: give --link</source>
        <translation>--min-delivery-rate and --max-latency-ms judge links: give --link</translation>
    </message>
    <message>
        <source>two of the ports given to --port, as A:B</source>
        <translation>two of the ports given to --port, as A:B</translation>
    </message>
    <message>
        <source>--link %1: a link joins two terminals</source>
        <translation>--link %1: a link joins two terminals</translation>
    </message>
    <message>
        <source>--link %1: %2 already sends on a link</source>
        <translation>--link %1: %2 already sends on a link</translation>
    </message>
    <message>
        <source>--link needs --test messages or mixed: a positioning test sends no message</source>
        <translation>--link needs --test messages or mixed: a positioning test sends no message</translation>
    </message>
    <message>
        <source>--recipient and --link cannot be given together: a link&apos;s messages go to its recipient</source>
        <translation>--recipient and --link cannot be given together: a link&apos;s messages go to its recipient</translation>
    </message>
    <message>
        <source>--serial-no is given %1 times for %2 ports: give it once per --port, or not at all</source>
        <translation>--serial-no is given %1 times for %2 ports: give it once per --port, or not at all</translation>
    </message>
    <message>
        <source>--serial-no %1 is given for %2 and %3: each terminal needs its own</source>
        <translation>--serial-no %1 is given for %2 and %3: each terminal needs its own</translation>
    </message>
    <message>
        <source>bench: %1</source>
        <translation>bench: %1</translation>
    </message>
    <message>
        <source>--link needs --message-type 汉字 or 混发: a code message cannot carry its number</source>
        <translation>--link needs --message-type 汉字 or 混发: a code message cannot carry its number</translation>
    </message>
    <message>
        <source>
Runs a continuous terminal test without a window: opens the port, sends the
card check (ICJC, asked up to three times within --card-timeout), waits for
the terminal&apos;s address and service frequency, then sends positioning
requests, message requests or both in turn at the test period, counts the
answers and appends the result logs as the console&apos;s window does. Ends after
--count requests or --duration seconds, on Ctrl+C, SIGTERM or SIGHUP, or
when the port goes away, and prints a summary once every file is written.

The test period is --period, else the service frequency plus one second; a
period below that is warned of.
The result logs &quot;&lt;serial-no&gt;_定位结果.txt&quot; and &quot;&lt;serial-no&gt;_通信信息.txt&quot; are
appended in the current folder; without --serial-no they are named by the
suffix alone, as the window names them when its serial-number box is empty.
The journal of every frame, &quot;&lt;serial-no&gt;_journal_&lt;start&gt;.csv&quot;, is written
beside them as the window writes it, unless --no-journal is given.
--report and --junit make new files only: a name already taken is refused.

Response times run from a request&apos;s frame going out to the terminal&apos;s
feedback (FKXX), for positioning also to the position (DWXX), and for a
message to the terminal itself also to its return (TXXX); the summary gives
their count, median, 95th percentile and maximum, and the requests left
unanswered. --max-response-ms judges the 95th percentile of each of these
that the test waits for; one with no answer timed fails it.

Exit status: 0 the run ran as asked (its count or its duration), every file
was written and every criterion held; with no criterion given, every kind
of request made succeeded at least once. 1 otherwise: a criterion failed,
a kind of request never succeeded, a signal ended the run early, the port
went away for good or was away at the end, or a result log, the journal,
the report or the JUnit file could not be written; the summary&apos;s &quot;reason&quot;
says which. 2 bad usage, a report or JUnit file that cannot be made, a port
that cannot be opened, or no answer to the card check; with --json, one
object whose &quot;reason&quot; says why.

Several terminals: give --port once per terminal. They are tested side by
side in one process, each with the same test options, its own result logs
and journal, and its own verdict; the run ends when every one has ended. Give
--serial-no once per --port, in the same order, or not at all, and each
terminal&apos;s files are named after the address its card check returns (its
journal begins with that answer). A terminal that does not answer its card
check, or two that answer with one address and no serial numbers, end the
run before any test starts (exit status 2). Each line of progress begins
with its port; with several ports --report writes one page, a section
per terminal.
--link A:B (A and B as given to --port) makes A&apos;s messages go to B&apos;s
address, each tagged &quot;#n&quot; at the end of its text, and counts at B what
arrived, how late, twice or out of turn; A&apos;s test must send messages. After
the last request the run waits up to --grace seconds for messages still on
their way; those that never came are lost. A link with no criterion given
passes when at least one message was delivered; with any, when they hold.
A duplicated message always fails it. The run passes only when every
terminal and every link passes. --json prints one object with &quot;terminals&quot;
(each as a run of one port prints it) and &quot;links&quot;; --junit writes one test
suite per terminal and per link.</source>
        <translation>
Runs a continuous terminal test without a window: opens the port, sends the
card check (ICJC, asked up to three times within --card-timeout), waits for
the terminal&apos;s address and service frequency, then sends positioning
requests, message requests or both in turn at the test period, counts the
answers and appends the result logs as the console&apos;s window does. Ends after
--count requests or --duration seconds, on Ctrl+C, SIGTERM or SIGHUP, or
when the port goes away, and prints a summary once every file is written.

The test period is --period, else the service frequency plus one second; a
period below that is warned of.
The result logs &quot;&lt;serial-no&gt;_定位结果.txt&quot; and &quot;&lt;serial-no&gt;_通信信息.txt&quot; are
appended in the current folder; without --serial-no they are named by the
suffix alone, as the window names them when its serial-number box is empty.
The journal of every frame, &quot;&lt;serial-no&gt;_journal_&lt;start&gt;.csv&quot;, is written
beside them as the window writes it, unless --no-journal is given.
--report and --junit make new files only: a name already taken is refused.

Response times run from a request&apos;s frame going out to the terminal&apos;s
feedback (FKXX), for positioning also to the position (DWXX), and for a
message to the terminal itself also to its return (TXXX); the summary gives
their count, median, 95th percentile and maximum, and the requests left
unanswered. --max-response-ms judges the 95th percentile of each of these
that the test waits for; one with no answer timed fails it.

Exit status: 0 the run ran as asked (its count or its duration), every file
was written and every criterion held; with no criterion given, every kind
of request made succeeded at least once. 1 otherwise: a criterion failed,
a kind of request never succeeded, a signal ended the run early, the port
went away for good or was away at the end, or a result log, the journal,
the report or the JUnit file could not be written; the summary&apos;s &quot;reason&quot;
says which. 2 bad usage, a report or JUnit file that cannot be made, a port
that cannot be opened, or no answer to the card check; with --json, one
object whose &quot;reason&quot; says why.

Several terminals: give --port once per terminal. They are tested side by
side in one process, each with the same test options, its own result logs
and journal, and its own verdict; the run ends when every one has ended. Give
--serial-no once per --port, in the same order, or not at all, and each
terminal&apos;s files are named after the address its card check returns (its
journal begins with that answer). A terminal that does not answer its card
check, or two that answer with one address and no serial numbers, end the
run before any test starts (exit status 2). Each line of progress begins
with its port; with several ports --report writes one page, a section
per terminal.
--link A:B (A and B as given to --port) makes A&apos;s messages go to B&apos;s
address, each tagged &quot;#n&quot; at the end of its text, and counts at B what
arrived, how late, twice or out of turn; A&apos;s test must send messages. After
the last request the run waits up to --grace seconds for messages still on
their way; those that never came are lost. A link with no criterion given
passes when at least one message was delivered; with any, when they hold.
A duplicated message always fails it. The run passes only when every
terminal and every link passes. --json prints one object with &quot;terminals&quot;
(each as a run of one port prints it) and &quot;links&quot;; --junit writes one test
suite per terminal and per link.</translation>
    </message>
    <message>
        <source>Write the HTML test report to this new file (charts only in the console&apos;s report); with several ports, one section per terminal.</source>
        <translation>Write the HTML test report to this new file (charts only in the console&apos;s report); with several ports, one section per terminal.</translation>
    </message>
    <message>
        <source>COM1 to COM254 (as the window&apos;s port list finds them), a device path such as /dev/ttyUSB0, or a serial device server&apos;s port: socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (RFC 2217). Required; once per terminal to test several.</source>
        <translation>COM1 to COM254 (as the window&apos;s port list finds them), a device path such as /dev/ttyUSB0, or a serial device server&apos;s port: socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (RFC 2217). Required; once per terminal to test several.</translation>
    </message>
    <message>
        <source>COM1 to COM254, a device path, socket://HOST:PORT or rfc2217://HOST:PORT</source>
        <translation>COM1 to COM254, a device path, socket://HOST:PORT or rfc2217://HOST:PORT</translation>
    </message>
    <message>
        <source>another file took its place during the run</source>
        <translation>another file took its place during the run</translation>
    </message>
    <message>
        <source>%1 while the last answers were awaited</source>
        <translation>%1 while the last answers were awaited</translation>
    </message>
    <message>
        <source>%1 while the links&apos; last messages were awaited</source>
        <translation>%1 while the links&apos; last messages were awaited</translation>
    </message>
    <message>
        <source>%1 sent, %2 accepted, %3 succeeded, success rate %4</source>
        <translation>%1 sent, %2 accepted, %3 succeeded, success rate %4</translation>
    </message>
    <message>
        <source>The surveyed point the antenna stands on: latitude and longitude in decimal degrees or degrees, minutes and seconds, height in metres above the WGS-84 ellipsoid. The positions&apos; accuracy is judged about it, else about their mean. With several --port: once for all, or once per port in their order.</source>
        <translation>The surveyed point the antenna stands on: latitude and longitude in decimal degrees or degrees, minutes and seconds, height in metres above the WGS-84 ellipsoid. The positions&apos; accuracy is judged about it, else about their mean. With several --port: once for all, or once per port in their order.</translation>
    </message>
    <message>
        <source>Pass only if half the positions lie within M metres of the reference horizontally (CEP50). Needs --reference.</source>
        <translation>Pass only if half the positions lie within M metres of the reference horizontally (CEP50). Needs --reference.</translation>
    </message>
    <message>
        <source>Pass only if 95 % of the positions lie within M metres of the reference horizontally (CEP95). Needs --reference.</source>
        <translation>Pass only if 95 % of the positions lie within M metres of the reference horizontally (CEP95). Needs --reference.</translation>
    </message>
    <message>
        <source>Pass only if 95 % of the positions&apos; heights lie within M metres of the reference&apos;s. Needs --reference.</source>
        <translation>Pass only if 95 % of the positions&apos; heights lie within M metres of the reference&apos;s. Needs --reference.</translation>
    </message>
    <message>
        <source>Serve the bench read-only over HTTP while it runs: a live page, /api/bench (this JSON) and /metrics (Prometheus). On 127.0.0.1 unless an address is given; any other address needs a token.</source>
        <translation>Serve the bench read-only over HTTP while it runs: a live page, /api/bench (this JSON) and /metrics (Prometheus). On 127.0.0.1 unless an address is given; any other address needs a token.</translation>
    </message>
    <message>
        <source>The token every client of --serve must show, on the file&apos;s first line. Default on an address other than the loopback: a new one, printed once.</source>
        <translation>The token every client of --serve must show, on the file&apos;s first line. Default on an address other than the loopback: a new one, printed once.</translation>
    </message>
    <message>
        <source>Seconds to go on serving the final verdict once the summary is printed, 0 to 86400; a signal ends it early.</source>
        <translation>Seconds to go on serving the final verdict once the summary is printed, 0 to 86400; a signal ends it early.</translation>
    </message>
    <message>
        <source>--reference is given %1 times for %2 ports: give it once for all, or once per --port</source>
        <translation>--reference is given %1 times for %2 ports: give it once for all, or once per --port</translation>
    </message>
    <message>
        <source>--max-cep50-m, --max-cep95-m and --max-vertical95-m judge accuracy against a surveyed point: give --reference (precision about the positions&apos; mean is not accuracy)</source>
        <translation>--max-cep50-m, --max-cep95-m and --max-vertical95-m judge accuracy against a surveyed point: give --reference (precision about the positions&apos; mean is not accuracy)</translation>
    </message>
    <message>
        <source>--max-cep50-m, --max-cep95-m and --max-vertical95-m need --test positioning or mixed</source>
        <translation>--max-cep50-m, --max-cep95-m and --max-vertical95-m need --test positioning or mixed</translation>
    </message>
    <message>
        <source>--message: 代码 takes hexadecimal digits only (0-9, A-F); character %1 (“%2”) is not one</source>
        <translation>--message: 代码 takes hexadecimal digits only (0-9, A-F); character %1 (“%2”) is not one</translation>
    </message>
    <message>
        <source>--%1 needs --serve</source>
        <translation>--%1 needs --serve</translation>
    </message>
    <message>
        <source>--serve %1</source>
        <translation>--serve %1</translation>
    </message>
    <message>
        <source>--serve-token-file %1</source>
        <translation>--serve-token-file %1</translation>
    </message>
    <message>
        <source>--serve: %1</source>
        <translation>--serve: %1</translation>
    </message>
    <message>
        <source>corvane-run: serving the bench read-only on %1
</source>
        <translation>corvane-run: serving the bench read-only on %1
</translation>
    </message>
    <message>
        <source>corvane-run: the token, shown this once: %1
</source>
        <translation>corvane-run: the token, shown this once: %1
</translation>
    </message>
    <message>
        <source>corvane-run: the summary could not be written to standard output: %1</source>
        <translation>corvane-run: the summary could not be written to standard output: %1</translation>
    </message>
    <message>
        <source>latitude</source>
        <translation>latitude</translation>
    </message>
    <message>
        <source>longitude</source>
        <translation>longitude</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: expected decimal degrees or degrees, minutes and seconds</source>
        <translation>%1 &quot;%2&quot;: expected decimal degrees or degrees, minutes and seconds</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: only the last number may have a fraction</source>
        <translation>%1 &quot;%2&quot;: only the last number may have a fraction</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: minutes and seconds are below 60</source>
        <translation>%1 &quot;%2&quot;: minutes and seconds are below 60</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: the hemisphere is %3 or %4, without a sign</source>
        <translation>%1 &quot;%2&quot;: the hemisphere is %3 or %4, without a sign</translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: beyond %3°</source>
        <translation>%1 &quot;%2&quot;: beyond %3°</translation>
    </message>
    <message>
        <source>height &quot;%1&quot;: expected metres above the WGS-84 ellipsoid, -5000 to 20000</source>
        <translation>height &quot;%1&quot;: expected metres above the WGS-84 ellipsoid, -5000 to 20000</translation>
    </message>
    <message>
        <source>reference &quot;%1&quot;: expected LAT,LON,HEIGHT</source>
        <translation>reference &quot;%1&quot;: expected LAT,LON,HEIGHT</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>interrupted by %1 after %2 of %3 requests</source>
        <translation>interrupted by %1 after %2 of %3 requests</translation>
    </message>
    <message>
        <source>interrupted by %1 after %2 s of %3 s</source>
        <translation>interrupted by %1 after %2 s of %3 s</translation>
    </message>
    <message>
        <source>the message was refused: %1</source>
        <translation>the message was refused: %1</translation>
    </message>
    <message>
        <source>the port was lost and not back when the run ended</source>
        <translation>the port was lost and not back when the run ended</translation>
    </message>
    <message>
        <source>no position for any of %1 positioning requests</source>
        <translation>no position for any of %1 positioning requests</translation>
    </message>
    <message>
        <source>none of %1 messages came back</source>
        <translation>none of %1 messages came back</translation>
    </message>
    <message>
        <source>none of %1 messages was accepted</source>
        <translation>none of %1 messages was accepted</translation>
    </message>
    <message>
        <source>%1 was not written: %2</source>
        <translation>%1 was not written: %2</translation>
    </message>
    <message>
        <source>%1 m</source>
        <translation>%1 m</translation>
    </message>
    <message>
        <source>%1, %2 timed, %3 unanswered</source>
        <translation>%1, %2 timed, %3 unanswered</translation>
    </message>
    <message>
        <source>accuracy about the reference %1:</source>
        <translation>accuracy about the reference %1:</translation>
    </message>
    <message>
        <source>precision about the positions&apos; mean (no reference):</source>
        <translation>precision about the positions&apos; mean (no reference):</translation>
    </message>
    <message>
        <source> %1 positions%2, %3 unusable%4
</source>
        <translation> %1 positions%2, %3 unusable%4
</translation>
    </message>
    <message>
        <source> (few)</source>
        <translation> (few)</translation>
    </message>
    <message>
        <source>  horizontal: CEP50 %1, CEP95 %2, 2DRMS %3, largest %4
</source>
        <translation>  horizontal: CEP50 %1, CEP95 %2, 2DRMS %3, largest %4
</translation>
    </message>
    <message>
        <source>  bias: %1 east, %2 north (%3)
</source>
        <translation>  bias: %1 east, %2 north (%3)
</translation>
    </message>
    <message>
        <source>  vertical: mean %1, 95th percentile %2, largest %3
</source>
        <translation>  vertical: mean %1, 95th percentile %2, largest %3
</translation>
    </message>
    <message>
        <source>corvane-run: %1 test on %2, terminal %3, service frequency %4 s, period %5 s
</source>
        <translation>corvane-run: %1 test on %2, terminal %3, service frequency %4 s, period %5 s
</translation>
    </message>
    <message>
        <source>files named %1; %2
</source>
        <translation>files named %1; %2
</translation>
    </message>
    <message>
        <source>ended by %1 after %2 s
</source>
        <translation>ended by %1 after %2 s
</translation>
    </message>
    <message>
        <source>positioning: %1 requests, %2 positions, success rate %3 (%4)
</source>
        <translation>positioning: %1 requests, %2 positions, success rate %3 (%4)
</translation>
    </message>
    <message>
        <source>messages:    %1 sent, %2 accepted, %3 came back, success rate %4 (%5)
</source>
        <translation>messages:    %1 sent, %2 accepted, %3 came back, success rate %4 (%5)
</translation>
    </message>
    <message>
        <source>messages:    %1 sent to another address, %2 accepted, success rate %3 (%4)
</source>
        <translation>messages:    %1 sent to another address, %2 accepted, success rate %3 (%4)
</translation>
    </message>
    <message>
        <source>answers no request waited for: %1 positions, %2 feedbacks, %3 own messages, %4 messages of others, %5 after the end
</source>
        <translation>answers no request waited for: %1 positions, %2 feedbacks, %3 own messages, %4 messages of others, %5 after the end
</translation>
    </message>
    <message>
        <source>suppressions: %1; port losses: %2
</source>
        <translation>suppressions: %1; port losses: %2
</translation>
    </message>
    <message>
        <source>response times (median / 95th percentile / maximum):
</source>
        <translation>response times (median / 95th percentile / maximum):
</translation>
    </message>
    <message>
        <source>criterion %1: %2 (%3)
</source>
        <translation>criterion %1: %2 (%3)
</translation>
    </message>
    <message>
        <source>warning: %1
</source>
        <translation>warning: %1
</translation>
    </message>
    <message>
        <source>result: %1 (exit status %2)
</source>
        <translation>result: %1 (exit status %2)
</translation>
    </message>
</context>
</TS>

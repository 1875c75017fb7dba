/*
 * Fills the application title and a table of 46 texts that the rest of the program fetches by
 * number. The numbers are the contract: ShowHelp asks for entry 9, for instance, so a text may be
 * reworded in place but not moved. Until SetMessageTexts has run, the title and every entry are
 * empty strings. Running it again just puts the same texts back.
 */
#include "model/message_texts.h"

std::string AppTitle;
VbArray<std::string, 1, 46> MessageTexts;

namespace {
// Line break inside a message: one carriage return.
constexpr char kCR = '\r';
}  // namespace

void SetMessageTexts() {
  AppTitle = "Tonvale";

  MessageTexts(1) = "即使没有打印机,我们也建议您安装一个打印机驱动,否则,程序中可能会出现打印机错误消息!";
  MessageTexts(2) = "系统检测到所连线音符是相同音高，目前的效果为圆滑线，如果想表示音的延长请用延音线（供参考）。延音线连相同音高的音表示音的时值的累加（延长），圆滑线表示音的平滑演奏。取消请按UNDO按钮";
  MessageTexts(3) = "您输入的升降号无法修饰正常的音符，仅作符号使用（可用于产生自己的调号），不产生演奏效果，如果要修饰音符，请微调输入的位置（如鼠标指针直接点击在虚线上），按undo取消。";
  MessageTexts(4) = "附点音符需要放在音符的后面一格,您这样的输入可能导致演奏不正常";
  MessageTexts(5) = "无法正常显示，请在 控制面板—显示—设置—字体大小 中设置字体为小字体，再启动本软件。如果是ＸＰ系统，请在控制面板的显示设置中，把ＤＰＩ设置调整到９６（也可通过鼠标右键－>属性－>设置->高级进行设置）";
  MessageTexts(6) = "请参阅说明书上的具体说明。";
  MessageTexts(7) = "现在不能关闭程序";
  MessageTexts(8) = "请在打印预览中使用万能打印功能，万能打印适合于有背景图的打印，也适合于精密打印不正常的情况，万能打印只打印当前页，打印下一页请按“下一页”按钮后打印。";
  MessageTexts(9) = "无法显示帮助目录，该工程没有相关联的帮助。";
  MessageTexts(10) = "选择好MIDI输入设备后，请重新启动本程序，如果还是有问题，请重新启动电脑！";
  MessageTexts(11) = "请不要将软件安装在根目录下,这将导致软件运行不正常。";
  MessageTexts(12) = "欢迎第一次运行Tonvale软件，运行前，请确保安装后您已经重新启动过电脑,否则程序将严重出错,如果您已经重启（非休眠和待机），且每次运行都有此提示，请删除安装目录下的setup.tmp即可。";
  // The two pieces join with nothing between them, so they read as one run of text.
  MessageTexts(13) = "您的音乐文件所在目录或者文件名含有空格，超过了API函数的处理能力，请把此文件拷贝到一个不带空格的目录、或者改动文件名，按下确定终止终止此次操作。";
  // Names no font, whichever one is missing.
  MessageTexts(14) = std::string("无法找到字体") + "如果是office下的字体建议安装office2000字库";
  MessageTexts(15) = "没有ＭＩＤＩ输入设备，请到随心设置中选择ＭＩＤＩ输入设备";
  MessageTexts(16) = "此时系统信息无效";
  MessageTexts(17) = "是否继续？";
  MessageTexts(18) = "Tonvale";
  MessageTexts(19) = "很高兴又见到您，上次您没有正常退出，这是我为您保留的文件。";
  MessageTexts(20) = "初始设置完成，请重新启动本程序。";
  MessageTexts(21) = "Tonvale";
  MessageTexts(22) = "普通乐器";
  MessageTexts(23) = "打击乐器";
  MessageTexts(24) = "演奏方式";
  MessageTexts(25) = "同名文件已经存在，是否需要覆盖之";
  MessageTexts(26) = "储存文件信息";
  // The first piece has to be a std::string: a bare literal + kCR would move a pointer by 13
  // characters instead of appending a line break. The three breaks give four lines.
  MessageTexts(27) = std::string("所选声部数目与原曲不同 ") + kCR + "如此设置将删除一切小节线类符号，" + kCR +
                     "若要改变声部的数目请使用耐心转换功能" + kCR + "您是否确实需要此功能？";
  MessageTexts(28) = "设置警报";
  MessageTexts(29) = "文件已经修改，是否需要存盘?";
  // The doubled kCR leaves a blank line before the note that going on means no sound.
  MessageTexts(30) = "保存文件信息";
  // Shown by the start routine under the title "系统检测信息".
  MessageTexts(31) = std::string(" MIDI设备被占用或者不存在") + kCR + " 或者您已经启动了本系统，" + kCR +
                     " 需要继续启动本系统吗？" + kCR + kCR + " 注意：继续启动系统无声，" + kCR +
                     " 但可以用于多文件的对照。    ";
  MessageTexts(32) = "速度:";
  MessageTexts(33) = "节奏:";
  MessageTexts(34) = "共";
  MessageTexts(35) = "个声部";
  MessageTexts(36) = "第";
  MessageTexts(37) = "行";
  MessageTexts(38) = "页";
  MessageTexts(39) = "调入旧曲";
  MessageTexts(40) = "调入美景";
  MessageTexts(41) = "转换MIDI文件";
  MessageTexts(42) = "存 新 文 件";
  MessageTexts(43) = "保存文件失败,您可能保存在了只读文件上，请用鼠标右键-属性-去掉只读属性。";
  MessageTexts(44) = "作词：";
  MessageTexts(45) = "作曲：";
  MessageTexts(46) = "";  // an empty title stays empty
}

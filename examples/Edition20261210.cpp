// The edition of 10 December 2026: the front page (the heating works, a commentary set
// vertically, the bridge lights, new buses, the library, a cold-wave warning, the
// basketball, a listing, news in brief and a bank's advertisement) and page A02 (the
// heating story continued, a community canteen, a battery material, wintering swans,
// fire safety, the metro, a news photo of winter swimmers, classified advertisements
// and the culture festival).
#include "examples/Editions.h"

#include <algorithm>

namespace examples {
namespace {

// Left edges of the five columns, numbered 0 to 4 from the left.
const double c0 = ColumnLeft(0), c1 = ColumnLeft(1), c2 = ColumnLeft(2), c3 = ColumnLeft(3), c4 = ColumnLeft(4);
const double kOneColumn = kColumnWidth, kTwoColumns = ColumnsWidth(2), kThreeColumns = ColumnsWidth(3);
constexpr double kFoot = 9280;  // stories end above the footer
// Space left below each headline before the story's text begins.
constexpr double kAfterHead = 80;

// A jump line closing a story at the foot of its last column.
double JumpLine(NewspaperPage& page, int story, int column, double y, const std::string& text) {
    // Right-aligns the jump line: its width, measured on the GBK text at the small size, is
    // subtracted from the column's right edge.
    const double x = ColumnLeft(column) + kColumnWidth - TextWidth(Gbk(text), SizeOf(kSmallSize));
    return page.Line(story, "JBHGKT", kSmallSize, x, y, text);
}

EditionPage FrontPage() {
    NewspaperPage p;
    // Masthead returns the y below which the page body begins; every front-page block is placed
    // from top.
    const double top = Masthead(p, "2026年12月10日  星期四", "今日8版  第21456号", "多云转晴  -2℃～6℃");

    // The lead story across four columns, its photo at the head of the right-hand two.
    double y = Head(p, 1, c0, ColumnsWidth(4), top,
                    {"赶在寒潮到来之前",
                     {"四十万户居民提前用上暖气"},
                     kTopHeadSize,
                     "全市老旧小区供热管网改造全部完工  比原计划提前二十天"}) +
               kAfterHead;
    // The byline sits in column 0 only, so column 0's text starts 40 below it while column 1
    // starts right under the headline.
    const double afterByline = Byline(p, 1, c0, y, {"本报记者  陈思远", "通讯员  刘洋"}) + 40;
    // The photo spans columns 2 and 3, and its caption is numbered kCaptionStories + 1 to go with
    // story 1. The text of those columns starts 100 below the caption.
    const double underPhoto =
        CaptionedPhoto(
            p, kCaptionStories + 1, c2, y, kTwoColumns, 950, "heating",
            "12月9日，施工人员在青山区和平街对新铺设的供热管道进行最后一次试压检查。  本报记者  陈思远  摄") +
        100;
    // Flow fills the frames in the order listed, each from its own start down to kFoot, and
    // returns the y where the text ended. The lead story therefore runs down columns 0 and 1 and
    // then under the photo.
    double end = p.Flow(
        1, {{c0, afterByline, kFoot}, {c1, y, kFoot}, {c2, underPhoto, kFoot}, {c3, underPhoto, kFoot}},
        {"本报讯  12月9日晚8时，随着青山区和平街最后一段供热主管道完成试压，我市今年老旧小区供热管网改造工程全部完工，"
         "比原计划提前二十天。全市约四十万户居民在寒潮到来之前用上了暖气。",
         "今年的改造涉及十二个街道、三百一十七个小区，共更换老化管道一百八十六公里。市城建局负责人介绍，这些小区的管道"
         "大多铺设于上世纪八十年代，锈蚀渗漏严重，冬季室温长期不达标，一直是市民反映最集中的问题之一。",
         "为了不影响居民出行，施工单位采取分段开挖、夜间作业的方式，每段路面在回填后四十八小时内恢复通行。和平街居民王"
         "秀兰"
         "告诉记者，往年这个时候家里要开两台电暖器，孩子写作业还得披着棉袄，今年一进门就感觉暖和多了。",
         "据介绍，改造后的管网加装了一千二百多个智能温控阀门，热力公司可以根据室外气温实时调节供水温度，哪栋楼温度偏低"
         "，"
         "后台一目了然。预计整个供暖季可节约标准煤约一万吨，减少二氧化碳排放两万多吨。",
         "记者在和平街换热站看到，工作人员正通过大屏幕查看各小区的回水温度。站长李建国说，过去要靠人一户一户上门测温，"
         "现在系统每十分钟自动采集一次数据，发现问题可以第一时间派人处理。"});
    // The jump line goes 30 below the text's end in column 3, the flow's last frame, and end
    // becomes its bottom.
    end = JumpLine(p, 1, 3, end + 30, "（下转第2版）");

    // A commentary set vertically in a box at the head of the right-hand column.
    const double right = c4 + kOneColumn - 30;
    // x is the box's inner right edge less one size-10 character, so the vertical title fits
    // inside the box.
    TextPiece title{2, "JBHGDH", 10, right - SizeOf(10), top + 50, {Gbk("让温暖来得更早一些")}, true, true};
    p.Add(title);
    const double authorX = title.x - 50 - SizeOf(kBodySize);
    TextPiece author{
        2, "JBHGKT", kBodySize, authorX, top + 50 + 9 * SizeOf(10) - 5 * SizeOf(kBodySize), {Gbk("本报评论员")}};
    author.vertical = true;
    p.Add(author);
    // The commentary runs vertically in columns 35 left of the author column, over a depth of 2100
    // from the title's top.
    p.FlowVertical(
        2, authorX - 35, top + 50, 2100,
        {"供热管网改造提前完工，看似是一项普通的民生工程，背后却是城市治理方式的变化。",
         "过去，管道出了问题才去修，居民投诉了才去改；如今，部门主动排查隐患，提前半年制定方案，把工作做在寒冬"
         "来临之前。民生无小事，群众的冷暖就是最大的事。期待更多部门把这股主动作为的劲头延续下去，让市民的获得感"
         "来得更早、更实在。"});
    // The box bottom repeats that 2100 depth plus a 60 margin, so the two numbers must change
    // together.
    const double boxBottom = top + 50 + 2100 + 60;
    // The box starts 30 left of column 4 and 10 above top, and is 60 wider than the column,
    // leaving margins on both sides.
    p.Add(BoxPiece{c4 - 30, top - 10, kOneColumn + 60, boxBottom - top + 10});

    // The library and a cold-wave warning down the right-hand column.
    y = Head(p, 5, c4, kOneColumn, boxBottom + 110, MainTitle({"市图书馆", "延长开放时间"}, kColumnHeadSize)) +
        kAfterHead;
    double column4 =
        p.Flow(5, {{c4, y, kFoot}},
               {"本报讯（通讯员  吴静）从本周起，市图书馆周一至周五的开放时间延长至晚上九时，周末全天开放。",
                "图书馆还在一楼增设了自习区，提供二百个座位和免费无线网络。馆长介绍，入冬以来晚上前来自习的学生和"
                "上班族明显增多，延时服务将一直持续到明年春节。"});
    // The rule is drawn 60 below the story and the next head starts 120 below it, so the rule sits
    // midway between them.
    StoryRule(p, c4, kOneColumn, column4 + 60);
    y = Head(p, 7, c4, kOneColumn, column4 + 120, MainTitle({"气象台发布", "寒潮蓝色预警"}, kColumnHeadSize)) +
        kAfterHead;
    column4 = p.Flow(7, {{c4, y, kFoot}},
                     {"本报讯（记者  马骏）市气象台昨日下午发布寒潮蓝色预警：受强冷空气影响，11日至13日我市气温将下降"
                      "八到十度，最低气温零下五度，并伴有五到六级偏北风。",
                      "气象部门提醒，市民要注意防寒保暖，农业和设施大棚要做好防冻准备，户外广告牌等要加固。"});

    // The second row: the bridge lights, the buses and the basketball.
    const double row = end + 110;
    // The second row starts 110 below the jump line, and its rule sits 50 above the row.
    StoryRule(p, c0, ColumnsWidth(4), row - 50);
    y = Head(p, 3, c0, kTwoColumns, row, MainTitle({"长江大桥夜景灯光工程启用"})) + kAfterHead;
    const double underBridge = CaptionedPhoto(p, kCaptionStories + 3, c0, y, kTwoColumns, 1100, "bridge",
                                              "灯光工程启用后的长江大桥夜景。  本报记者  周敏  摄") +
                               100;
    // The bridge text flows only under the photo, in columns 0 and 1.
    const double bridgeEnd = p.Flow(
        3, {{c0, underBridge, kFoot}, {c1, underBridge, kFoot}},
        {"本报讯（记者  周敏）12月9日晚，长江大桥夜景灯光工程正式启用。全长一千六百米的桥身换上了七万余颗节能灯珠，"
         "每晚七时至十时，桥面、桥塔和引桥将按照四季主题变换色彩。",
         "据了解，新灯具比原有设备节能约六成，亮度却提高了一倍。灯光设计团队特意避开了主航道方向，不会对夜间通航的"
         "船舶造成眩光干扰。当晚，不少市民来到江滩公园拍照留念，家住附近的李先生说：“以前晚上江边黑乎乎的，现在"
         "散步有了好去处。”"});
    // The head's first string is empty here, where the lead story fills it.
    y = Head(p, 4, c2, kTwoColumns, row,
             {"", {"首批百辆新能源公交车上线"}, kHeadSize, "覆盖八条线路  乘客可刷码乘车"}) +
        kAfterHead;
    const double busEnd =
        p.Flow(4, {{c2, y, kFoot}, {c3, y, kFoot}},
               {"本报讯（记者  黄晓东）12月10日起，我市首批一百辆纯电动公交车在8条线路上投入运营。新车采用低地板设计，"
                "车厢内设有轮椅固定区和充电接口，乘客可以使用交通卡、手机二维码等多种方式乘车。",
                "市公交集团介绍，新车一次充电可行驶三百公里，每年可减少二氧化碳排放约五千吨。到明年年底，全市一半以上的"
                "公交车将更换为新能源车辆，同时新建充电站二十座。"});
    // The sports story starts under the bus story, in the same two columns.
    StoryRule(p, c2, kTwoColumns, busEnd + 60);
    y = Head(p, 6, c2, kTwoColumns, busEnd + 120, MainTitle({"江城队主场力克海滨队"})) + kAfterHead;
    const double sportsEnd =
        p.Flow(6, {{c2, y, kFoot}, {c3, y, kFoot}},
               {"本报讯（记者  马骏）12月9日晚，全国男子篮球联赛江城队主场迎战海滨队，凭借第四节一波十二比二的攻势，"
                "以98比91取胜，总比分2比1晋级八强。",
                "本场比赛，后卫张宇轩拿下全场最高的29分，并送出8次助攻。赛后，主教练表示，球队将抓紧调整，四天后客场"
                "挑战卫冕冠军。"});

    // The foot of the page: a listing beside a bank's boxed advertisement.
    const double foot = std::max({bridgeEnd, sportsEnd, column4}) + 110;
    // The foot row starts 110 below the lowest of the three blocks above it, so it overlaps none
    // of them.
    StoryRule(p, c0, ColumnsWidth(5), foot - 50);
    y = Head(p, 8, c0, kThreeColumns, foot, MainTitle({"高新区三家企业同日上市"})) + kAfterHead;
    const double listingEnd = p.Flow(
        8, {{c0, y, kFoot}, {c1, y, kFoot}, {c2, y, kFoot}},
        {"本报讯（记者  林晓）12月9日，江城高新区的三家企业分别在上海、深圳证券交易所挂牌上市，涉及光电子、生物医药"
         "和智能制造领域。至此，高新区上市企业总数达到四十七家。",
         "高新区管委会负责人介绍，今年园区为拟上市企业提供了“一企一策”的专门服务，帮助企业解决用地、融资和人才等"
         "方面的难题。"});
    StoryRule(p, c0, kThreeColumns, listingEnd + 60);
    y = Head(p, 9, c0, kThreeColumns, listingEnd + 120, MainTitle({"本市简讯"})) + kAfterHead;
    p.Flow(9, {{c0, y, kFoot}, {c1, y, kFoot}, {c2, y, kFoot}},
           {"■市区新增两处公共停车场  建设大道和沿江大道的两处公共停车场昨日启用，共有车位六百余个。",
            "■江城至南湖城际铁路开工  全长四十二公里的城际铁路12月9日开工，建成后两地通行只需二十五分钟。",
            "■市民热线受理量同比下降  今年前十一个月，市民服务热线受理群众诉求八十六万件，同比下降百分之九。"});
    // The advertisement box covers columns 3 and 4 from 40 above adTop down to kFoot; its lines
    // are inset 40 on each side.
    const double adTop = foot + 20, adLeft = c3 + 40, adWidth = ColumnsWidth(2) - 80;
    p.Add(BoxPiece{c3, adTop - 40, ColumnsWidth(2), kFoot - adTop + 40, true});
    // CentredLine returns the bottom of the line it set; the gaps of 55, 100 and 50 space the
    // following lines downward.
    y = p.CentredLine(90, "JBHGCUH", kTopHeadSize, adLeft, adWidth, adTop + 40, "江城银行", true) + 55;
    y = p.CentredLine(90, "JBHGCUH", kHeadSize, adLeft, adWidth, y, "冬季理财节", true) + 100;
    for (const char* line : {"大额存单  利率优惠", "稳健理财  灵活申赎", "活动时间：2026年12月10日至2027年1月31日",
                             "详询各营业网点  客服热线  96588"})
        y = p.CentredLine(90, "JBHGHT", kBodySize, adLeft, adWidth, y, line) + 50;
    // The last line is fixed 150 above kFoot instead of following the others, so it stays at the
    // foot of the box.
    p.CentredLine(90, "JBHGXH", kSmallSize, adLeft, adWidth, kFoot - 150, "江城银行股份有限公司  江城市建设大道66号");

    // The footer goes last, after every story.
    Footer(p);
    return {"A01", std::move(p)};
}

EditionPage InsidePage() {
    NewspaperPage p;
    // PageHeader returns the y where the inside page's body begins.
    const double top =
        PageHeader(p, "A02", "要闻", "2026年12月10日  星期四", "责任编辑：王丽  美术编辑：张军  校对：李青");

    // The front page's lead story continued, and the canteen under it.
    double y = Head(p, 1, c0, kTwoColumns, top + 40, MainTitle({"四十万户居民提前用上暖气"})) + kAfterHead;
    // The continuation mark sits in column 0 only, so column 0's text starts 50 below it while
    // column 1 starts at y.
    const double afterJump = p.Line(1, "JBHGKT", kSmallSize, c0, y, "（上接第1版）") + 50;
    const double heatingEnd =
        p.Flow(1, {{c0, afterJump, kFoot}, {c1, y, kFoot}},
               {"今年入冬以来，市热力公司在全市设立了二十四个维修服务站，实行全天候值班。居民如果发现室温不达标、"
                "暖气片漏水等问题，可以拨打供热服务热线反映，维修人员将在两小时内上门处理。",
                "市城建局表示，明年将继续对剩余的九十余个老旧小区实施改造，并同步推进楼道照明、雨污分流等配套工程，"
                "力争用两年时间让全市老旧小区的居民都能过上一个温暖的冬天。"});
    StoryRule(p, c0, kTwoColumns, heatingEnd + 60);
    y = Head(p, 3, c0, kTwoColumns, heatingEnd + 120, MainTitle({"社区食堂开到家门口"})) + kAfterHead;
    const double canteenEnd =
        p.Flow(3, {{c0, y, kFoot}, {c1, y, kFoot}},
               {"本报讯（记者  郑雨）早上七点，武昌路社区食堂已经飘出包子的香味。这家由社区用房改建的食堂十月开业，每天"
                "供应早中晚三餐，一荤两素的套餐售价十二元，七十岁以上的老人还可以享受八折优惠。",
                "社区主任介绍，目前全市已建成社区食堂六十八家，日均服务居民两万余人次。明年，社区食堂将覆盖全部中心城区"
                "街道。"});

    // A science story across three columns, its photo in the right-hand two.
    y = Head(p, 2, c2, kThreeColumns, top + 40,
             {"产学研合作再结硕果",
              {"江城大学研发新型电池材料"},
              kBigHeadSize,
              "充电时间缩短一半  明年将在本地企业量产"}) +
        kAfterHead;
    const double afterByline = Byline(p, 2, c2, y, {"本报记者  林晓", "通讯员  赵一鸣"}) + 40;
    // The photo covers columns 3 and 4; column 2 runs on from below the byline.
    const double underLab = CaptionedPhoto(p, kCaptionStories + 2, c3, y, kTwoColumns, 1250, "lab",
                                           "江城大学材料学院的研究人员正在检测新型电池材料样品。  林晓  摄") +
                            100;
    const double labEnd =
        p.Flow(2, {{c2, afterByline, kFoot}, {c3, underLab, kFoot}, {c4, underLab, kFoot}},
               {"本报讯  记者从江城大学获悉，该校材料学院团队研发的新型硅碳负极材料日前通过专家鉴定。使用这种材料制成的"
                "动力电池，充电时间可以缩短一半左右，循环寿命超过两千次。",
                "团队负责人孙教授介绍，这项研究历时六年，最大的难题是解决硅材料在充放电过程中体积膨胀的问题。团队设计了"
                "一种多孔碳骨架，让硅颗粒像“住进海绵里”一样，有了伸缩的空间。",
                "目前，这项成果已与本地一家新能源企业签订转化协议，一条年产五千吨的生产线正在建设，预计明年下半年投产。"
                "孙教授说，希望这项技术尽快走出实验室，装进老百姓的汽车里。"});

    // The second row: the swans, fire safety and the metro.
    double row = std::max(canteenEnd, labEnd) + 110;
    // This rule spans all five columns, because the new row starts below both the canteen and the
    // science story.
    StoryRule(p, c0, ColumnsWidth(5), row - 50);
    y = Head(p, 4, c0, kTwoColumns, row, MainTitle({"冬季候鸟陆续飞抵府河湿地"})) + kAfterHead;
    const double underSwans =
        CaptionedPhoto(p, kCaptionStories + 4, c0, y, kTwoColumns, 1000, "swans", "小天鹅在府河湿地觅食。  钱峰  摄") +
        100;
    const double swansEnd =
        p.Flow(4, {{c0, underSwans, kFoot}, {c1, underSwans, kFoot}},
               {"本报讯（通讯员  钱峰）近日，数千只小天鹅、白琵鹭等候鸟陆续飞抵府河湿地越冬。湿地管理处工作人员介绍，"
                "今年已经监测到水鸟四十余种，数量比去年同期增加约两成。",
                "为了减少对鸟类的干扰，湿地核心区在越冬期间暂停对外开放，市民可以在观鸟台用望远镜观赏。"});
    y = Head(p, 8, c2, kTwoColumns, row, MainTitle({"全市开展冬季消防安全检查"})) + kAfterHead;
    const double fireEnd = p.Flow(
        8, {{c2, y, kFoot}, {c3, y, kFoot}},
        {"本报讯（通讯员  何伟）记者从市消防救援支队获悉，即日起至明年2月底，全市将开展冬季消防安全大检查，重点"
         "检查商场、学校、医院、养老机构和老旧小区。",
         "检查人员将逐一排查电气线路老化、消防通道堵塞、违规使用电暖器等隐患，发现问题当场督促整改。支队提醒市民，"
         "冬季取暖要做到人走断电，不要在楼道内给电动自行车充电。"});
    y = Head(p, 5, c4, kOneColumn, row, MainTitle({"地铁五号线", "二期试运行"}, kColumnHeadSize)) + kAfterHead;
    const double metroEnd = p.Flow(
        5, {{c4, y, kFoot}},
        {"本报讯（记者  黄晓东）12月8日，地铁五号线二期工程开始空载试运行。二期线路全长十一公里，设车站八座，建成后"
         "将连接城东新区与火车站。",
         "试运行期间，列车将按照正式运营的时刻表在全线往返行驶，全面检验信号、供电等系统。按计划，二期工程将于"
         "明年三月开通载客运营。"});

    // The third row: a news photo under its own title, beside the classified advertisements.
    row = std::max({swansEnd, fireEnd, metroEnd}) + 110;
    StoryRule(p, c0, ColumnsWidth(5), row - 50);
    y = Head(p, 7, c0, kThreeColumns, row, MainTitle({"江滩冬泳爱好者迎寒而上"})) + kAfterHead;
    // This photo's returned bottom gets no added gap; the classified box beside it ends at that
    // same y.
    const double swimEnd = CaptionedPhoto(
        p, kCaptionStories + 7, c0, y, kThreeColumns, 1800, "swim",
        "12月9日，气温降至零下二度，江滩公园的冬泳爱好者照常下水畅游。据了解，江城冬泳协会现有会员一千二百"
        "余人，年龄最大的已经七十八岁。  本报记者  周敏  摄");
    // A height of swimEnd - row + 20 makes the box run from 20 above the row down to the photo's
    // bottom.
    p.Add(BoxPiece{c3, row - 20, kTwoColumns, swimEnd - row + 20, true});
    // The heading and every classified share number 91, in the same way the advertisement's lines
    // all used 90.
    y = p.CentredLine(91, "JBHGCUH", kHeadSize, c3, kTwoColumns, row + 30, "分类广告", true) + 70;
    // The classifieds are one piece of the page, set under their heading.
    for (const char* text :
         {"【招聘】江城物流有限公司招聘货车司机十名，要求持A2驾驶证、三年以上驾龄，待遇面议。电话：027-86660001",
          "【出租】江汉路临街商铺一间，面积六十平方米，水电齐全，适合餐饮、零售。电话：027-86660002",
          "【培训】江城外语学校寒假英语班开始报名，小班教学，每班不超过十五人。地址：友谊路16号",
          "【遗失声明】江城市和平街道王秀兰不慎遗失居民身份证，声明作废。"})
        y = p.Wrapped(91, "JBHGSS", kSmallSize, c3 + 50, y, kTwoColumns - 100, text) + 60;

    // The foot of the page: the culture festival across the page.
    const double foot = swimEnd + 110;
    StoryRule(p, c0, ColumnsWidth(5), foot - 50);
    y = Head(p, 6, c0, ColumnsWidth(5), foot, MainTitle({"第十届市民文化节闭幕"})) + kAfterHead;
    // The festival story flows across all five columns, one frame each, from the same y.
    p.Flow(6, {{c0, y, kFoot}, {c1, y, kFoot}, {c2, y, kFoot}, {c3, y, kFoot}, {c4, y, kFoot}},
           {"本报讯（记者  周敏）为期一个月的第十届市民文化节昨日在市民之家闭幕。本届文化节共举办戏曲、书画、合唱、"
            "街舞等各类活动三百余场，参与市民超过五十万人次，其中近一半的活动由社区文艺团队自己组织。",
            "闭幕式上，十支优秀群众文艺团队和二十名文化志愿者受到表彰。来自青山区的“银发合唱团”平均年龄六十八岁，"
            "她们演唱的《长江之歌》赢得全场掌声。",
            "市文化和旅游局负责人表示，明年的文化节将把更多活动送进公园、商场和地铁站，让市民在家门口就能享受丰富"
            "的文化生活。"});

    Footer(p);
    return {"A02", std::move(p)};
}

}  // namespace

// The front page comes first, then the inside page.
std::vector<EditionPage> EditionOf10December() {
    std::vector<EditionPage> pages;
    pages.push_back(FrontPage());
    pages.push_back(InsidePage());
    return pages;
}

}  // namespace examples

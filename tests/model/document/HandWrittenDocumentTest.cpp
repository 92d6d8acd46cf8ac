// A plan document written by hand in the file format, opened through the open road, saved as
// .ndx, opened again and written out: everything the file holds must come back.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "common/JsonTestSupport.h"
#include "common/TestSupport.h"
#include "model/document/PertDoc.h"
#include "model/elements/FrontLineRecord.h"
#include "model/formats/FormatTable.h"

using testsupport::Parse;
using testsupport::ReadFileBytes;
using testsupport::ScriptedPrompt;
using testsupport::ToText;
using testsupport::WriteFileBytes;

namespace {

// The plan "海港城办公楼基础工程网络计划", started 2024-03-04 (Asia/Shanghai, 1709481600 s); status
// date 2024-03-10 (minute 8640), previous status date 2024-03-07 (minute 4320). Six works
// between six nodes:
//
//   1 -施工准备-> 2 -土方开挖-> 4 -基础浇筑-> 5 -基础验收 (milestone)-> 6
//                 2 -钢筋加工 (row 2)-> 3 -virtual (row 2)-> 4
//
// 施工准备 (3 d) is finished, 土方开挖 (5 d) is running with 2 d left, 钢筋加工 (4 d) and
// 基础浇筑 (6 d) have not started. 土方开挖 and 基础浇筑 form group 1 (a group shows its first
// member's name and texts).
//
// The computed values are written as the program must recompute them: plan T = 20160 (03-18), key
// works 土方开挖 and 基础浇筑; in the forecast 钢筋加工 cannot start before the status date, so
// T = 23040 (03-20). Minutes as seconds: 0 = 1709481600, 4320 = 1709740800, 8640 = 1710000000,
// 10080 = 1710086400, 11520 = 1710172800, 14400 = 1710345600, 20160 = 1710691200,
// 23040 = 1710864000. The milestone closing the network clears "is_flag_show" in every relayout.
//
// Works and groups leave out "position", "rec_start_time" and "rec_stop_time": the diagram
// geometry, recomputed by every relayout and never read. @NAME@ marks stand for the repeated
// fonts, the pen, brush, font and bar of the plainly drawn works, the built-in cost accounts and
// the long calendar arrays (ExpandMarks).
constexpr char kPlan[] = R"json({
"version":1,"nodrix_product":"Nodrix","nodrix_version":"3.0.0.1","store_type":"nodrix",
"tasks":[
 {"id":0,"start":1709481600,"stop":1710691200,"duration":1209600,"name":"海港城办公楼基础工程网络计划",
  "forign_name":"","work_code":"","estimate_start_time":1709481600,"estimate_stop_time":1710864000,
  "estimate_duration":1382400},
 {"id":1,"name":"施工准备","forign_name":"Site preparation","gantt_order":1,"job_type":0,"pert_row":0,
  "pert_predot":1,"pert_postdot":2,"plan_start_time":1709481600,"plan_stop_time":1709740800,
  "last_plan_start_time":0,"last_plan_stop_time":0,"compute_start_time":1709481600,"duration":259200,
  "compute_stop_time":1709740800,"hour_eachday":8,"time_unit":0,"real_start_time":1709481600,
  "real_stop_time":1709740800,"ask_start_time":0,"ask_stop_time":0,"ext_enable":2,"hide_name":0,"hide_time":0,
  "name_pos":4,"group_id":-1,"work_code":"A-01","subpert_no":0,"min_needtime":-1,"is_keywork":0,"calender":0,
  "gantt_order_record":0,"manul_gantt_order":0,"work_site":"1号楼场区","leader":"王建国","leader_id":17,
  "time1":4320,"connect_time":0,"sel_change":0,"cr_text":65535,"standrad_needtime":-1,"leave_time":0,
  "is_valid_vaction":1,"job_status":1,"is_visible":1,
  "time_history":[{"data_source":1,"status":2,"real_start_time":1709481600,"real_stop_time":1709740800,
   "predict_start_time":0,"predict_stop_time":0,"feedback_time":1709740800,"channel":"PC","details":"按期完成"}],
  "notes":"","use_mayfont":0,"use_mycolor":0,"use_mywidth":0,
  @PLAIN_STYLE@,
  "done_rate":100.0,"plan_thisrate":0.0,"done_lastrate":100.0,"real_done":0.0,"real_lastdone":0.0,
  "done_thisrate":0.0,"real_thisdone":0.0,"done_lockrate":100.0,"real_lockdone":0.0,"draw_order":1,
  "front_jobs":[],"behind_jobs":[2,3],"plan_change":[],
  "estimate_start_time":1709481600,"estimate_stop_time":1709740800,"estimate_duration":4320},
 {"id":2,"name":"土方开挖","forign_name":"Excavation","gantt_order":2,"job_type":0,"pert_row":0,
  "pert_predot":2,"pert_postdot":4,"plan_start_time":1709740800,"plan_stop_time":1710172800,
  "last_plan_start_time":0,"last_plan_stop_time":0,"compute_start_time":1709740800,"duration":432000,
  "compute_stop_time":1710172800,"hour_eachday":8,"time_unit":0,"real_start_time":1709740800,
  "real_stop_time":0,"ask_start_time":0,"ask_stop_time":0,"ext_enable":2,"hide_name":0,"hide_time":0,
  "name_pos":4,"group_id":1,"work_code":"A-02","subpert_no":0,"min_needtime":-1,"is_keywork":1,"calender":0,
  "gantt_order_record":0,"manul_gantt_order":0,"work_site":"1号楼基坑","leader":"王建国","leader_id":17,
  "time1":7200,"connect_time":0,"sel_change":0,"cr_text":65535,"standrad_needtime":-1,"leave_time":172800,
  "is_valid_vaction":1,"job_status":2,"is_visible":1,
  "time_history":[
   {"data_source":1,"status":1,"real_start_time":1709740800,"real_stop_time":0,"predict_start_time":0,
    "predict_stop_time":1710172800,"feedback_time":1709740800,"channel":"PC","details":"开始开挖"},
   {"data_source":1,"status":1,"real_start_time":1709740800,"real_stop_time":0,"predict_start_time":0,
    "predict_stop_time":1710172800,"feedback_time":1710000000,"channel":"PC","details":"完成60%，预计3月12日完成"},
   {"data_source":2,"status":1,"real_start_time":1709740800,"real_stop_time":0,"predict_start_time":0,
    "predict_stop_time":1710345600,"feedback_time":1710000000,"channel":"PC","details":"云端同步：待审核"}],
  "notes":"含基坑支护，注意\"雨季\"排水\n分两段开挖","use_mayfont":0,"use_mycolor":0,"use_mywidth":0,
  @PLAIN_STYLE@,
  "done_rate":60.0,"plan_thisrate":60.0,"done_lastrate":0.0,"real_done":1920.0,"real_lastdone":0.0,
  "done_thisrate":60.0,"real_thisdone":1920.0,"done_lockrate":0.0,"real_lockdone":0.0,"draw_order":2,
  "front_jobs":[1],"behind_jobs":[5],"plan_change":[],
  "source_count":{"last_real":0.0,"plan_done":1920.0,"this_done":1920.0,"last_thisdone":0.0,"price":18.5,
   "define":0.0,"workdays":5.0,
   "contact_array":[{"kind":4,"code":"HT-2024-007","name":"土方分包合同","sub_code":"01","sub_name":"基坑开挖",
     "start":"2024-03-07","stop":"2024-03-12"}],
   "chart_array":[{"kind":5,"code":"JS-03","name":"基础平面图","version":"B","plan_time":"2024-03-01",
     "real_time":"2024-03-02","days":2}],
   "kind":6,"code":"G00000000001","cname":"工程量","fname":"Quantity","plan":3200.0,"real":1920.0,
   "planIn":3200.0,"realIn":1920.0,"planAcc":0.0,"realAcc":0.0,"useCount":0,"comeFrom":1,"unit":"m³",
   "give":0,"price":18.5,"define_plan":0.0,"define_real":0.0,"above_max":0.0,"above_nom":0.0,"count":0,
   "sub_srcs":[{"kind":6,"code":"G00000000001","cname":"工程量","unit":"","useCount":1,"submat_array":[]}],
   "worker_price":7200.0,"equip_price":12000.0,"material_price":0.0,"work_days":5.0,
   "submat_array":[
    {"kind":7,"code":"T00000000001","cname":"人工费","unit":"元","plan":7200.0,"real":4320.0},
    {"kind":7,"code":"T00000000002","cname":"设备费","unit":"元","plan":12000.0,"real":7200.0},
    {"kind":7,"code":"T00000000003","cname":"材料费","unit":"元","plan":0.0,"real":0.0},
    {"kind":7,"code":"T00000000004","cname":"管理费","unit":"元","plan":960.0,"real":576.0},
    {"kind":7,"code":"T00000000005","cname":"其他费","unit":"元","plan":0.0,"real":0.0},
    {"kind":7,"code":"T00000000006","cname":"总费用","unit":"元","plan":20160.0,"real":12096.0},
    {"kind":7,"code":"T00000000007","cname":"总人数","unit":"个","useCount":1,"plan":8.0,"real":8.0},
    {"kind":7,"code":"T00000000008","cname":"人工日","unit":"人工日","plan":40.0,"real":24.0},
    {"kind":1,"code":"J0000001","cname":"挖掘机","fname":"Excavator","unit":"台班","useCount":1,"plan":2.0,
     "real":2.0,"price":1200.0,"sub_srcs":[]},
    {"kind":0,"code":"R0000001","cname":"普工","fname":"Labourer","unit":"工日","useCount":1,"plan":8.0,
     "real":8.0,"price":180.0,"sub_srcs":[]}]},
  "estimate_start_time":1709740800,"estimate_stop_time":1710172800,"estimate_duration":7200},
 {"id":3,"name":"钢筋加工","forign_name":"Rebar fabrication","gantt_order":3,"job_type":0,"pert_row":1,
  "pert_predot":2,"pert_postdot":3,"plan_start_time":1709740800,"plan_stop_time":1710086400,
  "last_plan_start_time":0,"last_plan_stop_time":0,"compute_start_time":1709740800,"duration":345600,
  "compute_stop_time":1710086400,"hour_eachday":8,"time_unit":0,"real_start_time":0,"real_stop_time":0,
  "ask_start_time":0,"ask_stop_time":0,"ext_enable":2,"hide_name":0,"hide_time":0,"name_pos":4,"group_id":-1,
  "work_code":"B-01","subpert_no":0,"min_needtime":-1,"is_keywork":0,"calender":0,"gantt_order_record":0,
  "manul_gantt_order":0,"work_site":"钢筋加工棚","leader":"刘强","leader_id":23,"time1":5760,"connect_time":0,
  "sel_change":0,"cr_text":65535,"standrad_needtime":-1,"leave_time":-60,"is_valid_vaction":1,"job_status":0,
  "is_visible":1,"time_history":[],"notes":"","use_mayfont":0,"use_mycolor":0,"use_mywidth":0,
  @PLAIN_STYLE@,
  "done_rate":-1.0,"plan_thisrate":0.0,"done_lastrate":0.0,"real_done":-1.0,"real_lastdone":0.0,
  "done_thisrate":-1.0,"real_thisdone":-1.0,"done_lockrate":0.0,"real_lockdone":0.0,"draw_order":3,
  "front_jobs":[1],"behind_jobs":[5],"plan_change":[],
  "estimate_start_time":1710000000,"estimate_stop_time":1710345600,"estimate_duration":5760},
 {"id":4,"name":"","forign_name":"","gantt_order":4,"job_type":1,"pert_row":1,"pert_predot":3,"pert_postdot":4,
  "plan_start_time":0,"plan_stop_time":0,"last_plan_start_time":0,"last_plan_stop_time":0,
  "compute_start_time":1710086400,"duration":0,"compute_stop_time":1710086400,"hour_eachday":8,"time_unit":0,
  "real_start_time":0,"real_stop_time":0,"ask_start_time":0,"ask_stop_time":0,"ext_enable":2,"hide_name":0,
  "hide_time":0,"name_pos":4,"group_id":-1,"work_code":"","subpert_no":0,"min_needtime":-1,"is_keywork":0,
  "calender":0,"gantt_order_record":0,"manul_gantt_order":0,"work_site":"","leader":"","leader_id":-1,"time1":0,
  "connect_time":0,"sel_change":0,"cr_text":65535,"standrad_needtime":-1,"leave_time":-60,"is_valid_vaction":0,
  "job_status":0,"is_visible":1,"time_history":[],"notes":"","use_mayfont":0,"use_mycolor":0,"use_mywidth":0,
  @PLAIN_STYLE@,
  "done_rate":-1.0,"plan_thisrate":0.0,"done_lastrate":0.0,"real_done":0.0,"real_lastdone":0.0,
  "done_thisrate":0.0,"real_thisdone":0.0,"done_lockrate":0.0,"real_lockdone":0.0,"draw_order":4,
  "front_jobs":[3],"behind_jobs":[5],"plan_change":[],
  "estimate_start_time":1710345600,"estimate_stop_time":1710345600,"estimate_duration":0},
 {"id":5,"name":"基础浇筑","forign_name":"Foundation concrete","gantt_order":5,"job_type":0,"pert_row":0,
  "pert_predot":4,"pert_postdot":5,"plan_start_time":1710172800,"plan_stop_time":1710691200,
  "last_plan_start_time":1710086400,"last_plan_stop_time":1710604800,"compute_start_time":1710172800,
  "duration":518400,"compute_stop_time":1710691200,"hour_eachday":8,"time_unit":0,"real_start_time":0,
  "real_stop_time":0,"ask_start_time":0,"ask_stop_time":0,"ext_enable":2,"hide_name":0,"hide_time":0,
  "name_pos":4,"group_id":1,"work_code":"A-03","subpert_no":0,"min_needtime":5760,"is_keywork":1,"calender":0,
  "gantt_order_record":0,"manul_gantt_order":0,"work_site":"1号楼基坑","leader":"陈明","leader_id":31,
  "time1":8640,"connect_time":0,"sel_change":0,"cr_text":65535,"standrad_needtime":8640,"leave_time":-60,
  "is_valid_vaction":1,"job_status":0,"is_visible":1,"time_history":[],"notes":"C30商品混凝土，连续浇筑",
  "use_mayfont":0,"use_mycolor":0,"use_mywidth":0,
  @PLAIN_STYLE@,
  "done_rate":-1.0,"plan_thisrate":0.0,"done_lastrate":0.0,"real_done":-1.0,"real_lastdone":0.0,
  "done_thisrate":-1.0,"real_thisdone":-1.0,"done_lockrate":0.0,"real_lockdone":0.0,"draw_order":5,
  "front_jobs":[2,3],"behind_jobs":[6],
  "plan_change":[{"m_nChangeTime":4320,"m_nPlanStartTime":10080,"m_nPlanStopTime":18720}],
  "source_count":{"price":480.0,"workdays":6.0,"contact_array":[],"chart_array":[],
   "kind":6,"code":"G00000000001","cname":"工程量","plan":860.0,"real":0.0,"unit":"m³",
   "submat_array":[
    {"kind":7,"code":"T00000000001","cname":"人工费","unit":"元","plan":8640.0},
    {"kind":7,"code":"T00000000002","cname":"设备费","unit":"元","plan":0.0},
    {"kind":7,"code":"T00000000003","cname":"材料费","unit":"元","plan":412800.0},
    {"kind":7,"code":"T00000000004","cname":"管理费","unit":"元","plan":12640.0},
    {"kind":7,"code":"T00000000005","cname":"其他费","unit":"元","plan":0.0},
    {"kind":7,"code":"T00000000006","cname":"总费用","unit":"元","plan":434080.0},
    {"kind":7,"code":"T00000000007","cname":"总人数","unit":"个","useCount":1,"plan":8.0},
    {"kind":7,"code":"T00000000008","cname":"人工日","unit":"人工日","plan":48.0},
    {"kind":2,"code":"C0000001","cname":"C30商品混凝土","unit":"m³","plan":860.0,"price":480.0,"sub_srcs":[]},
    {"kind":0,"code":"R0000001","cname":"普工","unit":"工日","useCount":1,"plan":8.0,"price":180.0,
     "sub_srcs":[]}]},
  "estimate_start_time":1710345600,"estimate_stop_time":1710864000,"estimate_duration":8640},
 {"id":6,"name":"基础验收","forign_name":"Foundation acceptance","gantt_order":6,"job_type":3,"pert_row":0,
  "pert_predot":5,"pert_postdot":6,"plan_start_time":1710691200,"plan_stop_time":1710691200,
  "last_plan_start_time":0,"last_plan_stop_time":0,"compute_start_time":1710691200,"duration":0,
  "compute_stop_time":1710691200,"hour_eachday":8,"time_unit":0,"real_start_time":0,"real_stop_time":0,
  "ask_start_time":0,"ask_stop_time":1711814400,"ext_enable":2,"hide_name":0,"hide_time":0,"name_pos":4,
  "group_id":-1,"work_code":"M-01","subpert_no":0,"min_needtime":-1,"is_keywork":0,"calender":0,
  "gantt_order_record":0,"manul_gantt_order":0,"work_site":"1号楼","leader":"王建国","leader_id":17,"time1":0,
  "connect_time":0,"sel_change":0,"cr_text":255,"standrad_needtime":-1,"leave_time":-60,"is_valid_vaction":0,
  "job_status":0,"is_visible":1,"time_history":[],"notes":"节点验收 🏗 需监理到场","use_mayfont":1,
  "use_mycolor":1,"use_mywidth":0,"pen":{"lopnColor":255,"lopnStyle":0,"lopnWidth":{"x":2,"y":2}},
  "brush":{"lbStyle":0,"lbColor":255,"lbHatch":4294967295},
  "font":{"lfHeight":-14,"lfWidth":0,"lfEscapement":0,"lfOrientation":0,"lfWeight":700,"lfItalic":0,
   "lfUnderline":0,"lfStrikeOut":0,"lfCharSet":134,"lfOutPrecision":3,"lfClipPrecision":2,"lfQuality":1,
   "lfPitchAndFamily":2,"lfFaceName":"黑体"},
  "bar_type":{"color":255,"brush":{"lbStyle":0,"lbColor":255,"lbHatch":3}},
  "done_rate":-1.0,"plan_thisrate":0.0,"done_lastrate":0.0,"real_done":-1.0,"real_lastdone":0.0,
  "done_thisrate":-1.0,"real_thisdone":-1.0,"done_lockrate":0.0,"real_lockdone":0.0,"draw_order":6,
  "front_jobs":[5],"behind_jobs":[],"plan_change":[],
  "estimate_start_time":1710864000,"estimate_stop_time":1710864000,"estimate_duration":0}],
"dots":[{"id":1,"row":0},{"id":2,"row":0},{"id":3,"row":1},{"id":4,"row":0},{"id":5,"row":0},{"id":6,"row":0}],
"project_info":{"sub_version":52379,"pert_version":512,"cloud_project_id":"prj-20240304-017",
 "cloud_project_catalog_id":"cat-88","cloud_project_com_id":"com-5","cloud_project_server_type":1,
 "logic_cname":"海港城办公楼基础工程网络计划","logic_fname":"Foundation Works of Harbour City Office Tower",
 "gantt_cname":"海港城办公楼基础工程横道图","gantt_fname":"The Gantt Chart of Harbour City Foundation Works",
 "total_time":"14天","leader":"张工","builder":"海港城建设集团","designer":"华东建筑设计院","owner":"海港城置业有限公司",
 "watcher":"诚信监理公司","total_free":"0天","pert_author":"李娜","pert_specify":"按合同工期编制；\"雨季\"另行调整",
 "read_password_hash":"","write_password_hash":""},
"pert_prop":{"show_fromtime":0,"show_totime":86400,"row_perpage":30,"show_sel":0,"row_perpage":30,"show_pagesel":1,
 "times_style":0,"is_firm_height":0,"is_font_works":1,"is_behind_works":0,"font_width":132,"behind_width":132,
 "base_height":20,"is_pen":1,"is_brush":0,"cr_text":0,
 "work_logfont":@SONG12@,"num_logfont":@SONG9@,"title_logfont":@KAI48@,"table_logfont":@SONG12@,
 "script_logfont":@SONG12@,"script1_logfont":@SONG12@,"jobtype_logfont":@SONG12@,"src_logfont":@SONG12@,
 "src_label_logfont":@SONG12@,"annotation_logfont":@SONG12@,"data_gap_font":@HEI14@,"data_gap_num_font":@IMPACT36@,
 "language":0,"color_setup":0,"is_adddlg":1,"layer_height1":40,"layer_height2":100,"pert_mode":1,
 "gantt_denomi":1440,"denominator":2880,"timevertline_width":0,"unoverkeyjob_width":3,"virtualjob_width":1,
 "hungjob_width":1,"milestone_width":1,"annoborder_width":1,"assistantjob_width":1,"table_width":1,
 "freetime_line_width":1,"frame_width":4,"jobsline_width":3,"srcSum_width":1,"srcDist_width":1,"srcSS_width":1,
 "annotation_width":1,"frozentime_width":3,"net_mode":0,"graph_draw":1,"work_style":0,"dot_style":0,
 "arrow_style":0,"milestone_style":0,"freetime_style":0,"name_pos":4,"time_unit":0,"hour_eachday":8,
 "vline_step":1,"is_gctime":0,"is_plantime_display":1,"is_realtime_display":1,"is_base_group":1,
 "is_start_group":0,"is_stop_group":0,"is_count_group":0,"is_freetime_group":0,"vertLine":0,"is_show_script":1,
 "is_show_time":0,"is_show_src":1,"info_row":1,"is_name_show":1,"is_starttime_show":1,"is_stoptime_show":1,
 "is_count_show":0,"is_countunit_show":0,"is_finish_show":1,"is_estarttime_show":0,"is_estoptime_show":0,
 "is_lstarttime_show":0,"is_lstoptime_show":0,"is_rstarttime_show":1,"is_rstoptime_show":1,"is_leader_show":1,
 "is_freetime_show":0,"is_sumfreetime_show":0,"is_sumWorker_show":0,"is_sumMoney_show":0,"is_effiency_show":0,
 "is_show_id":0,"is_show_mark":0,"is_show_line":1,"base_width":66,"name_width":180,"time_width":75,
 "starttime_width":75,"stoptime_width":75,"count_width":132,"finish_width":66,"estarttime_width":66,
 "estoptime_width":66,"lstarttime_width":66,"stoptime_width":75,"rstarttime_width":66,"rstoptime_width":66,
 "leader_width":66,"freetime_width":66,"sumfreetime_width":66,"sumworker_width":66,"summony_width":66,
 "effiency_width":66,"head_height":58,"work_height":20,"time_height":60,"cr_x":9,"cr_y":8,"crl_x":4,"crl_y":4,
 "bartime_height":40,"bar_height":20,"show_srccode":"C*","is_rect_name":0,"is_line_title":1,"title_blank":0,
 "is_flag_show":0,"is_layer_auto":0,"is_bold_out_frame":1,"src_height":120,"is_time_save":1,"time_save":300000,
 "done_work":1,"src_nofree":0,"date_gap":1,"show_diff":1,"show_group_time":1,"is_show_splitline":0,
 "frozen_timeruler_and_partition":1,
 "s_colorset":{"timevertlinecolor":32896,"unoverjobcolor":16777215,"unoverkeyjobcolor":255,"framecolor":12615808,
  "backgroundcolor":0,"virtualjobcolor":12632256,"hungjobcolor":16777215,"tablecolor":8421376,
  "milestonecolor":16776960,"annobordercolor":16776960,"assistantjobcolor":65535,"progresslinecolor":16711935,
  "freetimecolor":65280,"srcsumcolor":65535,"srcdistcolor":16776960,"srcsscolor":16711935,"frozentimecolor":255,
  "srcfontcolor":65535,"src_label_font_color":16776960,"workfontcolor":65535,"numfontcolor":16776960,
  "titlefontcolor":16711935,"scriptfontcolor":16711680,"script1fontcolor":16776960,"tablefontcolor":65280,
  "jobtypefontcolor":65280,"milestonefontcolor":16776960,"annotationfontcolor":65535},
 "p_colorset":{"timevertlinecolor":0,"unoverjobcolor":0,"unoverkeyjobcolor":255,"framecolor":0,
  "backgroundcolor":16777215,"virtualjobcolor":16711935,"hungjobcolor":0,"tablecolor":16776960,
  "milestonecolor":255,"annobordercolor":255,"assistantjobcolor":16711680,"progresslinecolor":255,
  "freetimecolor":65280,"srcsumcolor":16711680,"srcdistcolor":65280,"srcsscolor":255,"frozentimecolor":255,
  "srcfontcolor":0,"src_label_font_color":65280,"workfontcolor":16711680,"numfontcolor":32768,
  "titlefontcolor":255,"scriptfontcolor":0,"script1fontcolor":0,"tablefontcolor":0,"jobtypefontcolor":8421376,
  "milestonefontcolor":255,"annotationfontcolor":16711680}},
"pert_filter":{"is_realwork":1,"is_virwork":0,"is_milestonework":1,"is_assitwork":1,"is_hungwork":1,
 "is_subpertork":0,"is_fromwork":0,"is_codework":0,"is_codework":2,"work_status":1,"work_code":"A-*"},
"pert_script":{"script0":"说明","visible":1,"width":240,"height":180,"left_margin":10,"right_margin":10,
 "warning_num":0,"position":2,"picture_bar":0,"script11":"海港城置业有限公司","script21":"项目经理","script22":"张工",
 "script31":"制图","script32":"李娜","script41":"审核","script42":"赵总工","script51":"校对","script52":"钱工",
 "script61":"开工日期","script62":"2024年3月4日","script62_1":"2024年3月4日","script71":"竣工日期",
 "script72":"2024年3月18日","script72_1":"2024年3月18日","script81":"文件名","script82":"基础工程.ndx",
 "script91":"总工期","script92":"14天","script92_1":"14天","script10":"本计划按\"先深后浅\"原则安排。\n雨天顺延。",
 "developer":"Korvane·Lumeth网络计划","sDate":"2024年3月10日"},
"jobtype_setting":{"same_height":1,"width":120,"show":1,"horz_align":1,"vert_align":1,"line_width":2,
 "line_color":12615808},
"task_types":[
 {"position":{"left":0,"right":0,"top":0,"bottom":0},"name":"土建","forign_name":"Civil","job_type":7,"pert_row":0,
  "is_addsplid":1},
 {"position":{"left":0,"right":0,"top":0,"bottom":0},"name":"钢筋","forign_name":"Rebar","job_type":7,"pert_row":1,
  "is_addsplid":0}],
"draw_time":{"major_unit":1,"minor_unit":2,"minor_step":1,"pixels_perday":17.0,"dlg_minor_step":1,
 "dlg_major_unit":1,"dlg_minor_unit":2,"gc_unit":3,"is_same":0,"is_svline":1,"vert_line":0},
"groups":[
 {"id":1,"name":"土方开挖","forign_name":"Excavation","gantt_order":7,"job_type":2,"pert_row":0,"pert_predot":2,
  "pert_postdot":5,"plan_start_time":1709740800,"plan_stop_time":1710691200,"last_plan_start_time":0,
  "last_plan_stop_time":0,"compute_start_time":1709740800,"duration":950400,"compute_stop_time":1710691200,
  "hour_eachday":8,"time_unit":0,"real_start_time":1709740800,"real_stop_time":0,"ask_start_time":0,
  "ask_stop_time":0,"ext_enable":2,"hide_name":0,"hide_time":0,"name_pos":4,"group_id":-1,"work_code":"A-02",
  "subpert_no":0,"min_needtime":-1,"is_keywork":0,"calender":0,"gantt_order_record":0,"manul_gantt_order":0,
  "work_site":"1号楼基坑","leader":"王建国","leader_id":17,"time1":0,"connect_time":0,"sel_change":0,
  "cr_text":65535,"standrad_needtime":-1,"leave_time":691200,"is_valid_vaction":1,"job_status":2,
  "is_visible":1,"time_history":[],"notes":"含基坑支护，注意\"雨季\"排水\n分两段开挖","use_mayfont":0,
  "use_mycolor":0,"use_mywidth":0,@PLAIN_STYLE@}],
"sources_kind":[
 @ACCOUNT:T00000000001:人工费:元@,@ACCOUNT:T00000000002:设备费:元@,@ACCOUNT:T00000000003:材料费:元@,
 @ACCOUNT:T00000000004:管理费:元@,@ACCOUNT:T00000000005:其他费:元@,@ACCOUNT:T00000000006:总费用:元@,
 @ACCOUNT:T00000000007:总人数:人@,@ACCOUNT:T00000000008:人工日:人工日@,@ACCOUNT:T00000000009:工作交接:次数@,
 @ACCOUNT:T00000000010:开始工作:次数@,@ACCOUNT:T00000000011:结束工作:次数@,
 {"kind":1,"code":"J0000001","cname":"挖掘机","fname":"Excavator","plan":0.0,"real":0.0,"planIn":0.0,"realIn":0.0,
  "planAcc":0.0,"realAcc":0.0,"useCount":1,"comeFrom":0,"unit":"台班","give":0,"price":1200.0,"define_plan":0.0,
  "define_real":0.0,"above_max":3.0,"above_nom":2.0,"count":1,"sub_srcs":[]},
 {"kind":0,"code":"R0000001","cname":"普工","fname":"Labourer","plan":0.0,"real":0.0,"planIn":0.0,"realIn":0.0,
  "planAcc":0.0,"realAcc":0.0,"useCount":1,"comeFrom":0,"unit":"工日","give":0,"price":180.0,"define_plan":0.0,
  "define_real":0.0,"above_max":30.0,"above_nom":20.0,"count":2,"sub_srcs":[]},
 {"kind":2,"code":"C0000001","cname":"C30商品混凝土","fname":"","plan":0.0,"real":0.0,"planIn":0.0,"realIn":0.0,
  "planAcc":0.0,"realAcc":0.0,"useCount":0,"comeFrom":0,"unit":"m³","give":0,"price":480.0,"define_plan":0.0,
  "define_real":0.0,"above_max":0.0,"above_nom":0.0,"count":1,"sub_srcs":[]}],
"src_graphs":[
 {"kind":14,"name":"人工日","code":"T00000000008","src_dist_curve":1,"src_sum_curve":1,"src_ss_curve":0,
  "unit":"人工日","is_src_plan":1,"is_src_real":1,"is_has_limit":1,"is_fill":1,
  "bart_ype":{"color":16777215,"brush":{"lbStyle":2,"lbColor":16711680,"lbHatch":7}},"dist_color":16776960,
  "sum_color":65535,"ss_color":16711935,"dist_line_width":1,"sum_line_width":2,"ss_line_width":1,"limit":40.0,
  "max_limit":60.0,"show_num":1,
  "accounts":[{"stop_time":1709740800,"plan":24.0,"real":22.5},{"stop_time":1710000000,"plan":36.0,"real":30.0}]},
 {"kind":14,"name":"挖掘机","code":"J0000001","src_dist_curve":1,"src_sum_curve":0,"src_ss_curve":0,"unit":"台班",
  "is_src_plan":1,"is_src_real":0,"is_has_limit":0,"is_fill":0,
  "bart_ype":{"color":16777215,"brush":{"lbStyle":2,"lbColor":16711680,"lbHatch":7}},"dist_color":255,
  "sum_color":65280,"ss_color":16711680,"dist_line_width":1,"sum_line_width":1,"ss_line_width":1,"limit":0.0,
  "max_limit":0.0,"show_num":0,"accounts":[]}],
"cur_date":{"year":2024,"month":3,"day":10},
"info_base":{"vaca_array":@REST_WORDS@,"erase_array":@ZERO_WORDS@,"display_scale_array":@DAY_WIDTHS@,
 "pic_path":"D:\\工程资料\\日历\\2024.png","def_names":["混凝土方量","","","",""],"def_units":["m³","","","",""],
 "date_infos":[
  {"date":{"year":2024,"month":3,"day":6},"vaca_reason":-1,"temp_flag":1,"temperature":12.5,"hum_flag":1,
   "humidity":85.0,"money_flag":1,"moneyInput":35.5,"note":"小雨，土方暂停半天","pick_list":["雨","降水"],
   "def_flags":[1,0,0,0,0],"def_num":[3.5,0.0,0.0,0.0,0.0]},
  {"date":{"year":2024,"month":5,"day":1},"vaca_reason":0,"temp_flag":0,"temperature":0.0,"hum_flag":0,
   "humidity":0.0,"money_flag":0,"moneyInput":0.0,"note":"劳动节","pick_list":[],"def_flags":[0,0,0,0,0],
   "def_num":[0.0,0.0,0.0,0.0,0.0]}]},
"refresh_time":[{"refresh_kind":1,"refresh_time":"2024-03-07"},{"refresh_kind":2,"refresh_time":"2024-03-10"}],
"progresses":[{"is_display":true,"time":4320,"notes":"第一次检查"},
 {"is_display":true,"time":8640,"notes":"第二次检查：土方开挖过半"}],
"global":{"max_layer":2,"total_time":20160,"gczero_time":1709481600,"gcstop_time":1711900800,
 "current_time":1710000000,"last_current_time":1709740800,"sel_drawmode":0,"start_width":70,"stop_width":0,
 "origin_ratio":{"cx":200,"cy":200},"is_vcation":1,"vcationin_valid":0,"refresh_sel":1,"max_workid":6,
 "left_margin":25.0,"top_margin":20.0,"right_margin":15.0,"bottom_margin":20.0,"paper_size":8,"orientation":2,
 "guid":[2857740885,4660,22136,171,205,239,1,35,69,103,137]},
"annotations":[
 {"rect":{"left":120,"right":420,"top":-160,"bottom":-90},"type":0,
  "contents":"基坑开挖期间注意降水，\n雨天停止土方作业。","show_border":1,"show_line":1,"use_mystyle":1,
  "border_color":255,"border_width":2,"anno_font":@SONG12@,"font_color":255,"anchor_type":0,
  "anchor_offset":{"x":-40,"y":25}},
 {"rect":{"left":600,"right":660,"top":-160,"bottom":-100},"type":1,
  "file":"iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEUlEQVR42mP4zwAEEOL/fwYAH+8E\r\n/LOweVkAAAAASUVORK5CYII="}],
"group_shows":[
 {"frame_width":1,"frame_color":8421504,"fill_color":4227072,"fill_alpha":70,"is_show_works_line":true,
  "is_show_works_name":true,"is_use_custom_color":true,"is_use_custom_line":false,"is_use_custom_font":true,
  "pen":{"lopnColor":4227072,"lopnStyle":0,"lopnWidth":{"x":1,"y":1}},"font":@SONG12@,"font_color":4227072,
  "name":"施工","works":[2,5]},
 {"frame_width":0,"frame_color":8421504,"fill_color":32896,"fill_alpha":100,"is_show_works_line":true,
  "is_show_works_name":false,"is_use_custom_color":false,"is_use_custom_line":false,"is_use_custom_font":false,
  "pen":{"lopnColor":32896,"lopnStyle":0,"lopnWidth":{"x":1,"y":1}},"font":@SONG9@,"font_color":16744448,
  "name":"采购","works":[3]}]
})json";

// A LOGFONT object of the given height, weight, character set, precisions and face.
QByteArray Font(int height, int weight, int charSet, int out, int clip, int quality, int pitch,
                const char* face) {
  // Builds the text from one template whose placeholders %1 to %8 are filled in order by the
  // chained arg calls. The face is read as UTF-8 so a Chinese face name keeps its characters, and
  // the result goes back to UTF-8 bytes so it can be spliced into the fixture. Only the eight
  // listed fields vary; width, escapement, orientation, italic, underline and strike-out are
  // always 0. For example, Font(-12, 400, 134, 3, 2, 1, 2, face) gives "lfHeight":-12,
  // "lfWeight":400 and "lfCharSet":134.
  return QStringLiteral(
             R"({"lfHeight":%1,"lfWidth":0,"lfEscapement":0,"lfOrientation":0,"lfWeight":%2,"lfItalic":0,)"
             R"("lfUnderline":0,"lfStrikeOut":0,"lfCharSet":%3,"lfOutPrecision":%4,"lfClipPrecision":%5,)"
             R"("lfQuality":%6,"lfPitchAndFamily":%7,"lfFaceName":"%8"})")
      .arg(height)
      .arg(weight)
      .arg(charSet)
      .arg(out)
      .arg(clip)
      .arg(quality)
      .arg(pitch)
      .arg(QString::fromUtf8(face))
      .toUtf8();
}

// A JSON array of `count` numbers, all `fill` except the listed (index, value) pairs.
QByteArray Numbers(int count, int fill, const std::vector<std::pair<int, int>>& except = {}) {
  // Starts from `count` copies of `fill`. Every listed index must lie below `count`, because the
  // vector is indexed without a check.
  std::vector<int> values(static_cast<size_t>(count), fill);
  // Pairs are applied in list order, so if an index is listed twice the later value wins.
  for (const auto& [index, value] : except) values[static_cast<size_t>(index)] = value;
  // The text is built by hand: no comma before the first number and one before each later number.
  // A count of 0 gives "[]", and Numbers(3, 100, {{1, 50}}) gives "[100,50,100]".
  QByteArray text = "[";
  // QByteArray::number writes each value in decimal, so the hex values passed for the rest words
  // come out as plain decimal numbers in the fixture.
  for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + QByteArray::number(values[i]);
  // The result is a JSON array with no spaces, which the parser reads like the other arrays in the
  // plan text.
  return text + "]";
}

// A catalogue entry of one of the eleven built-in cost accounts.
QByteArray Account(const QByteArray& code, const QByteArray& name, const QByteArray& unit) {
  // The code, name and unit are spliced in raw, with no escaping, so they must not contain a quote
  // or a backslash. Every other field is fixed: kind 7, empty "fname", zero amounts and prices,
  // and an empty "sub_srcs". For example, the mark for T00000000001 with its name and unit becomes
  // one such entry in "sources_kind", and the reopened file must give that entry back member for
  // member.
  return R"({"kind":7,"code":")" + code + R"(","cname":")" + name +
         R"(","fname":"","plan":0.0,"real":0.0,"planIn":0.0,"realIn":0.0,"planAcc":0.0,"realAcc":0.0,)"
         R"("useCount":0,"comeFrom":0,"unit":")" +
         unit +
         R"(","give":0,"price":0.0,"define_plan":0.0,"define_real":0.0,"above_max":0.0,"above_nom":0.0,)"
         R"("count":0,"sub_srcs":[]})";
}

// Takes the plan text by value and returns the expanded copy. First the fixed marks are replaced
// everywhere in one pass over the table, then each @ACCOUNT mark is replaced in place. A mark left
// over would either break the parse or change the expected text, and the first assertion of the
// test would catch it.
QByteArray ExpandMarks(QByteArray text) {
  // Rest days: 清明 2024-04-04..06 (day numbers from 1980-01-01: 16165-16167, bits 5-7 of word 505)
  // and 劳动节 2024-05-01..05 (16192-16196, bits 0-4 of word 506); those days are drawn at half
  // width. The plan ends before them, so they do not move its schedule.
  std::vector<std::pair<int, int>> halfDays;
  // Each listed day gets width 50 against the fill of 100 that @DAY_WIDTHS@ uses for every other
  // entry.
  for (int day : {16165, 16166, 16167, 16192, 16193, 16194, 16195, 16196})
    halfDays.emplace_back(day, 50);
  // The order of this table matters. @PLAIN_STYLE@ itself contains @SONG12@, and the table is
  // walked front to back, so replacing the style first lets the @SONG12@ entry expand the font it
  // brought in. If @PLAIN_STYLE@ came after @SONG12@, the inner mark would stay in the text and
  // the parse would fail.
  const std::pair<QByteArray, QByteArray> marks[] = {
      {"@PLAIN_STYLE@", R"("pen":{"lopnColor":65535,"lopnStyle":0,"lopnWidth":{"x":1,"y":1}},)"
                        R"("brush":{"lbStyle":0,"lbColor":0,"lbHatch":4294967295},"font":@SONG12@,)"
                        R"("bar_type":{"color":16776960,"brush":{"lbStyle":2,"lbColor":16711680,)"
                        R"("lbHatch":3}})"},
      {"@SONG12@", Font(-12, 400, 134, 3, 2, 1, 2, "宋体")},
      {"@SONG9@", Font(-9, 400, 134, 3, 2, 1, 2, "宋体")},
      {"@KAI48@", Font(-48, 400, 134, 3, 2, 1, 2, "楷体_GB2312")},
      {"@HEI14@", Font(-14, 0, 1, 0, 0, 0, 0, "黑体")},
      {"@IMPACT36@", Font(-36, 0, 1, 0, 0, 0, 0, "Impact")},
      {"@REST_WORDS@", Numbers(700, 0, {{505, 0xE0}, {506, 0x1F}})},
      {"@ZERO_WORDS@", Numbers(700, 0)},
      {"@DAY_WIDTHS@", Numbers(22400, 100, halfDays)},
  };
  // QByteArray::replace changes every occurrence of the mark, so one table entry covers all the
  // works, groups and fonts that use it.
  for (const auto& [mark, value] : marks) text.replace(mark, value);
  // @ACCOUNT:code:name:unit@
  for (qsizetype at = text.indexOf("@ACCOUNT:"); at >= 0; at = text.indexOf("@ACCOUNT:", at)) {
    // The search starts after the opening '@', so `end` is the closing '@' of the same mark. A
    // code, name or unit containing '@' would cut the mark short.
    const qsizetype end = text.indexOf('@', at + 1);
    // The slice between the two '@' is "ACCOUNT:code:name:unit". Split on ':', it gives four
    // parts, and part 0 is the word ACCOUNT. A field containing ':' would shift the parts, and a
    // mark with fewer than three fields would index past the list.
    const QList<QByteArray> parts = text.mid(at + 1, end - at - 1).split(':');
    // The whole mark, both '@' included, is swapped for the catalogue entry. The loop's next
    // search starts again at `at`, which is now the start of the inserted entry. The entry holds
    // no "@ACCOUNT:", so the search lands on the next mark and finishes once none are left.
    text.replace(at, end - at + 1, Account(parts[1], parts[2], parts[3]));
  }
  // All eleven account marks in "sources_kind" have been expanded by this point, in their written
  // order.
  return text;
}

// The k-th member (from 0) named `name`, or null.
const JsonValue* NthMember(const JsonValue& object, const JsonValue& name, int k) {
  // `k` is decremented only when the name matches, because && stops early, so the loop counts only
  // same-named members. For example, with members a, b, a and k = 1, the first a lowers k to 0
  // without returning, and the second a returns. The lookup relies on the parsed object keeping
  // repeated names, as the fixture does with "row_perpage", "stoptime_width" and "is_codework".
  for (const auto& m : object.GetObject())
    if (m.name == name && k-- == 0) return &m.value;
  // Reached when the object has fewer than k + 1 members of that name, including when it has none.
  return nullptr;
}

// Where `got` first departs from `want`: the path and both values as text; empty when it does
// not. Object members are matched by name, a repeated name by its occurrence. With `whole` false
// `got`'s objects may hold members that `want` leaves out.
std::string FirstDifference(const JsonValue& want, const JsonValue& got, bool whole,
                            const std::string& path) {
  // Reports the path together with both sides as text, each cut to 600 characters, so that a long
  // array such as the calendar words does not flood the failure message. The file side is `want`
  // and the saved side is `got`.
  const auto differ = [&](const char* what) {
    return path + ": " + what + "\n  file:  " + ToText(want).substr(0, 600) +
           "\n  saved: " + ToText(got).substr(0, 600);
  };
  // Objects are compared by member name, not by position, so the saved text may order members
  // differently. Only the test's separate key check looks at the order of the top-level sections.
  if (want.IsObject()) {
    // A type change is reported at the path where it happens, and nothing below it is compared.
    if (!got.IsObject()) return differ("not an object");
    // Only whole comparisons require equal member counts. Repeated names are counted each time, so
    // dropping one of the two "row_perpage" members is reported here.
    if (whole && want.MemberCount() != got.MemberCount()) return differ("other members");
    // Each member of `want` is looked up in `got`, never the other way round. In a comparison that
    // is not whole, members that exist only in the saved text are never inspected.
    for (auto m = want.MemberBegin(); m != want.MemberEnd(); ++m) {
      // `k` is how many earlier members of `want` share this member's name, which makes this
      // member occurrence number k of its name.
      int k = 0;
      // The scan starts from the first member every time, so the second "row_perpage" in
      // "pert_prop" gets k = 1 and is compared with the second "row_perpage" in the saved text.
      for (auto before = want.MemberBegin(); before != m; ++before)
        k += before->name == m->name ? 1 : 0;
      // The path grows by one ".name" per level, so a failure names its place, such as
      // tasks[1].source_count.price.
      const std::string at = path + "." + m->name.GetString();
      // Finds the occurrence with the same number in the saved object.
      const JsonValue* other = NthMember(got, m->name, k);
      // A missing member is reported by path only, with no values, because the saved side has no
      // value to show.
      if (!other) return at + ": missing from the saved text";
      // The `whole` flag is passed down unchanged, so inside a work the nested "source_count" and
      // "submat_array" objects may also carry extra members.
      std::string d = FirstDifference(m->value, *other, whole, at);
      // The first difference found ends the whole walk, so each section reports at most one
      // failure.
      if (!d.empty()) return d;
    }
    // An empty string means no difference was found.
    return {};
  }
  // Arrays are compared by position and must have exactly the same length, even when the
  // comparison is not whole. A saved task list with an extra or a missing work is therefore always
  // reported.
  if (want.IsArray()) {
    // A non-array or a different length is reported once, for the whole array, before any element
    // is looked at.
    if (!got.IsArray() || want.Size() != got.Size()) return differ("other array");
    for (rapidjson::SizeType i = 0; i < want.Size(); ++i) {
      // Each element is compared with the same `whole` flag, and its index is added to the path as
      // "[i]".
      std::string d = FirstDifference(want[i], got[i], whole, path + "[" + std::to_string(i) + "]");
      // Stops at the first element that differs.
      if (!d.empty()) return d;
    }
    // Every element matched.
    return {};
  }
  // Scalars are compared with the JSON library's own equality. The type counts, so a string "1"
  // does not match the number 1, and strings match only when their full contents match.
  return want == got ? std::string() : differ("other value");
}

}  // namespace

// Expands the hand-written plan and saves it as the file to open. It then opens that file, saves
// it again as an archive and reopens the archive. The JSON that the reopened document writes is
// compared, section by section, with the expanded plan.
TEST(HandWrittenDocument, EverySectionSurvivesOpenSaveReopen) {
  // Expands the marks before parsing, so that `want` holds the full text the file contains and not
  // the short form with marks.
  const QByteArray fixture = ExpandMarks(kPlan);
  // `want` is parsed from exactly the same bytes that are written to the plain file, so any
  // difference found later comes from the open, the save or the reopen.
  const JsonDocument want = Parse(fixture);
  // The library's error text and byte offset point into the expanded fixture, not into kPlan,
  // because the expansion changes the offsets.
  ASSERT_FALSE(want.HasParseError())
      << rapidjson::GetParseError_En(want.GetParseError()) << " at " << want.GetErrorOffset();

  // The directory, with both files in it, lives until the end of the test.
  QTemporaryDir dir;
  // A Chinese file name checks that the open and the save handle paths that are not ASCII.
  const QString plain = dir.filePath(QString::fromUtf8("基础工程.ndx"));
  // The save goes to a second name, so the plain file that was written first stays as it is.
  const QString saved = dir.filePath(QString::fromUtf8("基础工程-另存.ndx"));
  // The open below must accept this JSON text even though the file carries the archive extension.
  ASSERT_TRUE(WriteFileBytes(plain, fixture));  // plain text under a document name

  // The texts this prompt records are expected to be empty once the reopen is done, so neither
  // open, save nor reopen may raise a message.
  ScriptedPrompt prompt;
  {
    // The save runs after the open has returned and freed the text it parsed.
    CPertDoc doc;
    // The document is scoped to these braces, so it is destroyed before the reopen. What the
    // reopen gives back must therefore come from the saved file alone.
    ASSERT_TRUE(formats::ReadPlanFile(doc, plain));
    // Saves under the new name right after the open, with no relayout or edit in between that the
    // test itself asks for.
    ASSERT_TRUE(doc.OnSaveDocument(saved));
  }
  // The saved file must begin with this fixed signature, unlike the plain text written first.
  // Saving changes the container even though the opened file was plain JSON.
  ASSERT_TRUE(ReadFileBytes(saved).startsWith("7z\xBC\xAF\x27\x1C"));  // an archive this time
  // A fresh document, so nothing carries over from the first one apart from what the saved file
  // holds.
  CPertDoc reopened;
  // The same entry point that read the plain text must read the archive as well.
  ASSERT_TRUE(formats::ReadPlanFile(reopened, saved));
  // A joined list of every recorded text, separated by '|', is printed if any prompt appeared.
  EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join('|').toStdString();

  // `got` is what the reopened document writes. It is compared with `want`, the file as it was
  // written by hand.
  const JsonDocument got = Parse(reopened.WriteJson());
  ASSERT_TRUE(got.IsObject());
  // Collects the top-level keys of both sides in their written order, repeated keys included.
  std::vector<std::string> wantKeys, gotKeys;
  for (const auto& m : want.GetObject()) wantKeys.emplace_back(m.name.GetString());
  for (const auto& m : got.GetObject()) gotKeys.emplace_back(m.name.GetString());
  // Uses EXPECT rather than ASSERT, so that a missing or reordered section still lets each
  // remaining section be compared and reported below.
  EXPECT_EQ(gotKeys, wantKeys);

  // Walks the sections of the hand-written file. A section found only in the saved text has
  // already failed the key comparison above.
  for (const auto& section : want.GetObject()) {
    const std::string key = section.name.GetString();
    // The writing program's own name and version, not the file's.
    if (key == "nodrix_product" || key == "nodrix_version") continue;
    // Takes the first occurrence of the key, since each top-level key appears once in the fixture.
    const JsonValue* out = NthMember(got, section.name, 0);
    if (!out) continue;  // reported with the keys
    // Works and groups come back with every member the file gives; the members it leaves out
    // (diagram geometry, parts of the resource records) are written with their computed or
    // default values. Every other section comes back whole.
    const bool whole = key != "tasks" && key != "groups";
    // "global" is compared whole, apart from the two margin widths.
    if (key == "global") {
      // The diagram margins are measured from the fonts by every relayout.
      JsonDocument a, b;
      // Both sides are copied into documents of their own, so members can be removed without
      // touching the const `want` and `got`.
      a.CopyFrom(section.value, a.GetAllocator());
      b.CopyFrom(*out, b.GetAllocator());
      for (JsonDocument* g : {&a, &b}) {
        // If a copy lacks the member, nothing is removed, so a saved text without these two
        // members still compares equal.
        g->RemoveMember("start_width");
        g->RemoveMember("stop_width");
      }
      // Everything else in "global" must match exactly, including the member count once the two
      // widths are gone from both sides.
      const std::string d = FirstDifference(a, b, true, key);
      // An empty result means the section came back, apart from the margin widths.
      EXPECT_TRUE(d.empty()) << d;
      continue;
    }
    // "task_types" is compared whole, apart from each divider's rectangle.
    if (key == "task_types") {
      // A divider's rectangle is computed by every relayout from its row and the region column.
      JsonDocument a, b;
      // The section is copied as for "global", so that removing members leaves the originals
      // untouched.
      a.CopyFrom(section.value, a.GetAllocator());
      b.CopyFrom(*out, b.GetAllocator());
      // The array and object checks keep a section that is not shaped as expected from being
      // edited. Such a section then fails the whole comparison with its own message, instead of
      // failing inside the removal.
      for (JsonDocument* g : {&a, &b})
        if (g->IsArray())
          for (JsonValue& divider : g->GetArray())
            if (divider.IsObject()) divider.RemoveMember("position");
      // Name, foreign name, type, row and split flag must all come back exactly.
      const std::string d = FirstDifference(a, b, true, key);
      // The message names the first divider member that differs.
      EXPECT_TRUE(d.empty()) << d;
      continue;
    }
    // Every remaining section, including "groups" and "tasks" with a comparison that is not whole,
    // goes through the plain walk.
    const std::string d = FirstDifference(section.value, *out, whole, key);
    // Each section reports its own first difference, so one failure does not hide others in later
    // sections.
    EXPECT_TRUE(d.empty()) << d;
  }
}
